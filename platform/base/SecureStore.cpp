/*
 * Chooses the app-wide secret store on first use and moves secrets towards the preferred place.
 * sharedPtr() pairs the secret service with the file in a MovingSecureStore, or gives the file
 * store alone when no service opens. The slot and the service opener are each guarded by their own
 * mutex.
 */
#include "platform/base/SecureStore.h"

#include <mutex>

#include "platform/base/AppFolders.h"
#include "platform/base/Log.h"
#include "platform/base/SecretServiceStore.h"
#include "platform/base/SecureFileStore.h"
#include "platform/base/SharedInstance.h"

namespace base {

namespace {
SharedInstance<SecureStore>& slot() {
    static SharedInstance<SecureStore> instance;
    return instance;
}

std::mutex& openerMutex() {
    static std::mutex mutex;
    return mutex;
}
SecureStore::ServiceOpener& serviceOpener() {
    static SecureStore::ServiceOpener opener;
    return opener;
}
std::shared_ptr<SecureStore> openService() {
    SecureStore::ServiceOpener open;
    {
        std::lock_guard lock(openerMutex());
        // Copied under the lock but called after it is released, so a slow opener blocks nobody
        // here and may itself call setServiceOpener().
        open = serviceOpener();
    }
    if (open) return open();
    return SecretServiceStore::open();
}
}  // namespace

std::shared_ptr<SecureStore> SecureStore::sharedPtr() {
    // The factory runs while the slot's mutex is held, so nothing it calls may come back to
    // shared() or setShared(): that would deadlock.
    return slot().get([]() -> std::shared_ptr<SecureStore> {
        auto file = std::make_shared<SecureFileStore>(AppFolders::userDataFolder(), "secrets.json");
        // Where no service answers now, the secrets it may hold cannot be read: the file serves.
        if (auto service = openService())
            return std::make_shared<MovingSecureStore>(std::move(service), std::move(file));
        return file;
    });
}

SecureStore& SecureStore::shared() {
    // The slot keeps its own pointer, so the reference stays good until setShared() replaces the
    // store. Code that may overlap such a change should hold sharedPtr().
    return *sharedPtr();
}

void SecureStore::setShared(std::shared_ptr<SecureStore> store) {
    slot().set(std::move(store));
}

// Takes effect only when the slot is next filled; a store already built keeps the service it has.
void SecureStore::setServiceOpener(ServiceOpener opener) {
    std::lock_guard lock(openerMutex());
    serviceOpener() = std::move(opener);
}

MovingSecureStore::MovingSecureStore(std::shared_ptr<SecureStore> chosen,
                                     std::shared_ptr<SecureStore> other)
    : chosen_(std::move(chosen)), other_(std::move(other)) {}

std::optional<std::string> MovingSecureStore::secret(const std::string& name) const {
    if (auto value = chosen_->secret(name)) return value;
    auto found = other_->secret(name);
    if (!found) return std::nullopt;
    // Left in the other place while the chosen one cannot keep it, so it is not lost.
    if (chosen_->setSecret(name, *found)) {
        // Removed only after the chosen store reports success, so one copy exists at each moment.
        // Should this removal fail, the chosen copy still wins, being asked first.
        other_->removeSecret(name);
        log("secrets: ", name, " moved from where an earlier start kept it");
    } else {
        logImportant(Log::Important::Store, "secrets: ", name,
                     " found where an earlier start kept it, but could not be moved");
    }
    return found;
}

bool MovingSecureStore::setSecret(const std::string& name, const std::string& value) {
    // On failure the other store is left alone, so an older value there survives.
    if (!chosen_->setSecret(name, value)) return false;
    other_->removeSecret(name);
    return true;
}

bool MovingSecureStore::removeSecret(const std::string& name) {
    const bool removed = chosen_->removeSecret(name);
    // The call stands left of && so that it runs even when the first removal failed; swapped, a
    // failure would skip it.
    return other_->removeSecret(name) && removed;
}

}  // namespace base
