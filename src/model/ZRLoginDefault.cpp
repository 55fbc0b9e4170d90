/*
 * Keeps the passenger's record in the user defaults, its token and SMS code in the secure store,
 * and one shared object in memory. saveUser updates all of these; currentUser answers from memory
 * and rebuilds the object from the stores only when memory is empty. The onLogining flag gates
 * currentUser but not userInMemory. forgetUserInMemory leaves the stores alone, so the next
 * currentUser of a signed-in passenger reads them again.
 */
#include "src/model/ZRLoginDefault.h"

#include <optional>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/SecureStore.h"
#include "platform/base/UserDefaults.h"
#include "src/common/SafeReaders.h"
#include "src/model/StoreFailure.h"

namespace {

constexpr const char* kFlagKey = "onLogining";
constexpr const char* kTokenKey = "token";
constexpr const char* kCodeKey = "YanZheng";

// The token and the SMS code have no stored key in the record's table: they go to the secure
// store; the gift money is not stored at all.
using TextMember = std::optional<std::string> ZRLoginEntity::*;
using NumberMember = NumberValue ZRLoginEntity::*;

// Returned by reference, so assigning to memory() replaces the shared pointer itself. Null until a
// user is saved or read.
std::shared_ptr<ZRLoginEntity>& memory() {
    static std::shared_ptr<ZRLoginEntity> user;
    return user;
}

std::optional<std::string> storedText(const base::UserDefaults& defaults, const char* key) {
    const auto value = defaults.objectForKey(key);
    if (value.is_null()) return std::nullopt;
    return safeString(&value);
}

// Gives whether the secure store took the change.
bool saveSecret(const char* name, const std::optional<std::string>& value) {
    auto& store = base::SecureStore::shared();
    // No value removes the secret, so an earlier user's token does not outlast a save without one.
    if (!value) return store.removeSecret(name);
    // The log learns the secret before the store is tried, so it knows it even when storing fails.
    base::Log::addSecret(*value);
    if (store.setSecret(name, *value)) return true;
    base::logImportant(base::Log::Important::Store, "secure store: could not keep ", name);
    return false;
}

// A secret still found in the user defaults (written by an older version) moves to the
// secure store; it leaves the defaults file only once the secure store holds it.
std::optional<std::string> readSecret(base::UserDefaults& defaults, const char* name) {
    auto& store = base::SecureStore::shared();
    // A leftover takes precedence and overwrites what the secure store holds under that name. If
    // the move fails, it is returned from here and stays in the defaults, so a later read tries
    // again.
    if (auto leftover = storedText(defaults, name)) {
        base::Log::addSecret(*leftover);
        if (store.setSecret(name, *leftover)) {
            defaults.removeObject(name);
            defaults.synchronize();
        } else {
            base::logImportant(base::Log::Important::Store, "secure store: could not take over ",
                               name);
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
    if (!defaults.synchronize()) StoreFailure::tell(StoreFailure::kSignInNotStored);
}

bool ZRLoginDefault::onLogining() {
    return base::UserDefaults::standard().boolForKey(kFlagKey);
}

void ZRLoginDefault::saveUser(const std::shared_ptr<ZRLoginEntity>& user) {
    if (!user) return;
    auto& defaults = base::UserDefaults::standard();
    bool stored = true;
    for (const auto& field : ZRLoginEntity::fields()) {
        if (!field.stored) continue;
        if (const auto* text = std::get_if<TextMember>(&field.member)) {
            if (const auto& value = (*user).**text) {
                // The call stands left of && so that it runs even after a failure: with stored
                // already false, the reverse order would skip this write and those after it.
                stored = defaults.setString(field.stored, *value) && stored;
            } else {
                defaults.removeObject(field.stored);
            }
        } else {
            stored = defaults.setObject(field.stored,
                                        ((*user).*std::get<NumberMember>(field.member)).json()) &&
                     stored;
        }
    }
    stored = saveSecret(kTokenKey, user->token) && stored;
    stored = saveSecret(kCodeKey, user->yanZheng) && stored;
    // A copy left in the defaults would be taken by readSecret as a leftover and put over the
    // secret just saved.
    defaults.removeObject(kTokenKey);
    defaults.removeObject(kCodeKey);
    stored = defaults.synchronize() && stored;
    if (!stored) StoreFailure::tell(StoreFailure::kSignInNotStored);
    // Done even when storing failed, so the session goes on with this user. It is the caller's
    // object, not a copy: later changes to it show in currentUser.
    memory() = user;
}

void ZRLoginDefault::removeStoredSecrets() {
    saveSecret(kTokenKey, std::nullopt);
    saveSecret(kCodeKey, std::nullopt);
    // Clears the shared object itself, so everyone holding this user loses both values at once.
    if (auto& user = memory()) {
        user->token.reset();
        user->yanZheng.reset();
    }
}

std::shared_ptr<ZRLoginEntity> ZRLoginDefault::currentUser() {
    if (!onLogining()) return nullptr;
    if (memory()) return memory();
    auto& defaults = base::UserDefaults::standard();
    auto user = std::make_shared<ZRLoginEntity>();
    for (const auto& field : ZRLoginEntity::fields()) {
        if (!field.stored) continue;
        if (const auto* text = std::get_if<TextMember>(&field.member)) {
            (*user).** text = storedText(defaults, field.stored);
        } else {
            const auto value = defaults.objectForKey(field.stored);
            (*user).*std::get<NumberMember>(field.member) =
                value.is_null() ? NumberValue() : NumberValue(value);
        }
    }
    user->token = readSecret(defaults, kTokenKey);
    user->yanZheng = readSecret(defaults, kCodeKey);
    // Later calls return this same object without reading the fields again.
    memory() = user;
    return user;
}

std::shared_ptr<ZRLoginEntity> ZRLoginDefault::userInMemory() {
    return memory();
}

void ZRLoginDefault::forgetUserInMemory() {
    memory().reset();
}
