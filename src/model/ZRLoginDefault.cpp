#include "src/model/ZRLoginDefault.h"

#include <optional>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/SecureStore.h"
#include "platform/base/UserDefaults.h"
#include "src/app/AppDelegate.h"
#include "src/network/SafeReaders.h"

namespace {

constexpr const char* kFlagKey = "onLogining";
constexpr const char* kTokenKey = "token";
constexpr const char* kCodeKey = "YanZheng";

using TextField = std::optional<std::string> ZRLoginEntity::*;
using NumberField = NumberValue ZRLoginEntity::*;

// The stored keys of the record (the token and the SMS code go to the secure store; the gift
// money is not stored).
const std::pair<const char*, TextField> kTexts[] = {
    {"username", &ZRLoginEntity::userName},
    {"userPassword", &ZRLoginEntity::userPassword},
    {"userPhone", &ZRLoginEntity::userPhone},
    {"userhome", &ZRLoginEntity::homeAddress},
    {"homeAddressLongitude", &ZRLoginEntity::homeAddressLongitude},
    {"homeAddressLatitude", &ZRLoginEntity::homeAddressLatitude},
    {"userwork", &ZRLoginEntity::workAddredd},
    {"workAddressLongitude", &ZRLoginEntity::workAddreddLongitude},
    {"workAddressLatitude", &ZRLoginEntity::workAddreddLatitude},
    {"usercommom", &ZRLoginEntity::commomAddress},
    {"commomAddressLongitude", &ZRLoginEntity::commomAddressLongitude},
    {"commomAddressLatitude", &ZRLoginEntity::commomAddressLatitude},
    {"UserLocation", &ZRLoginEntity::userLocation},
};
const std::pair<const char*, NumberField> kNumbers[] = {
    {"userId", &ZRLoginEntity::userId},
    {"latutide", &ZRLoginEntity::latitude},
    {"longitude", &ZRLoginEntity::longitude},
    {"userIsSetPayPass", &ZRLoginEntity::isSetPayPass},
    {"Preferentialvolume", &ZRLoginEntity::Preferentialvolume},
    {"userFreemoney", &ZRLoginEntity::userFreeMoney},
    {"xiaofei", &ZRLoginEntity::xiaofei},
};

std::optional<std::string> storedText(const base::UserDefaults& defaults, const char* key) {
    const auto value = defaults.objectForKey(key);
    if (value.is_null()) return std::nullopt;
    return safeString(&value);
}

void saveSecret(const char* name, const std::optional<std::string>& value) {
    auto& store = base::SecureStore::shared();
    if (!value) {
        store.removeSecret(name);
        return;
    }
    base::Log::addSecret(*value);
    if (!store.setSecret(name, *value)) base::log("secure store: could not keep ", name);
}

// A secret still found in the user defaults (written by an older version) moves to the
// secure store; it leaves the defaults file only once the secure store holds it.
std::optional<std::string> readSecret(base::UserDefaults& defaults, const char* name) {
    auto& store = base::SecureStore::shared();
    if (auto leftover = storedText(defaults, name)) {
        base::Log::addSecret(*leftover);
        if (store.setSecret(name, *leftover)) {
            defaults.removeObject(name);
            defaults.synchronize();
        } else {
            base::log("secure store: could not take over ", name);
            return leftover;
        }
    }
    auto secret = store.secret(name);
    if (secret) base::Log::addSecret(*secret);
    return secret;
}

}  // namespace

void ZRLoginDefault::changeLoingState(bool onLogining) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool(kFlagKey, onLogining);
    defaults.synchronize();
}

bool ZRLoginDefault::onLogining() {
    return base::UserDefaults::standard().boolForKey(kFlagKey);
}

void ZRLoginDefault::saveUser(const std::shared_ptr<ZRLoginEntity>& user) {
    if (!user) return;
    auto& defaults = base::UserDefaults::standard();
    for (const auto& [key, field] : kTexts) {
        const auto& value = (*user).*field;
        if (value) {
            defaults.setString(key, *value);
        } else {
            defaults.removeObject(key);
        }
    }
    for (const auto& [key, field] : kNumbers) defaults.setObject(key, ((*user).*field).json());
    saveSecret(kTokenKey, user->token);
    saveSecret(kCodeKey, user->yanZheng);
    defaults.removeObject(kTokenKey);
    defaults.removeObject(kCodeKey);
    defaults.synchronize();
    AppDelegate::shared()->userEn = user;
}

void ZRLoginDefault::removeStoredSecrets() {
    saveSecret(kTokenKey, std::nullopt);
    saveSecret(kCodeKey, std::nullopt);
    if (auto& user = AppDelegate::shared()->userEn) {
        user->token.reset();
        user->yanZheng.reset();
    }
}

std::shared_ptr<ZRLoginEntity> ZRLoginDefault::currentUser() {
    if (!onLogining()) return nullptr;
    auto delegate = AppDelegate::shared();
    if (delegate->userEn) return delegate->userEn;
    auto& defaults = base::UserDefaults::standard();
    auto user = std::make_shared<ZRLoginEntity>();
    for (const auto& [key, field] : kTexts) (*user).*field = storedText(defaults, key);
    for (const auto& [key, field] : kNumbers) {
        const auto value = defaults.objectForKey(key);
        (*user).*field = value.is_null() ? NumberValue() : NumberValue(value);
    }
    user->token = readSecret(defaults, kTokenKey);
    user->yanZheng = readSecret(defaults, kCodeKey);
    delegate->userEn = user;
    return user;
}
