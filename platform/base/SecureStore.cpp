#include "platform/base/SecureStore.h"

#include "platform/base/SecretServiceStore.h"
#include "platform/base/SecureFileStore.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/StoreFile.h"
#include "platform/base/UserDefaults.h"

namespace base {

namespace {
SharedInstance<SecureStore>& slot() {
    static SharedInstance<SecureStore> instance;
    return instance;
}
}  // namespace

std::shared_ptr<SecureStore> SecureStore::sharedPtr() {
    return slot().get([]() -> std::shared_ptr<SecureStore> {
        if (auto service = SecretServiceStore::open()) return service;
        StoreFile::makePrivateFolder(UserDefaults::dataDirectory());
        return std::make_shared<SecureFileStore>(UserDefaults::dataDirectory() / "secrets.json");
    });
}

SecureStore& SecureStore::shared() {
    return *sharedPtr();
}

void SecureStore::setShared(std::shared_ptr<SecureStore> store) {
    slot().set(std::move(store));
}

}  // namespace base
