/*
 * Keeps the app-wide SystemSound in a file-local holder: shared() passes it a factory for a
 * SystemSoundPlayer, and setShared() hands it another service.
 */
#include "platform/sdk/SystemSound.h"

#include "platform/base/SharedInstance.h"
#include "platform/sdk/SystemSoundPlayer.h"

namespace sdk {

namespace {
base::SharedInstance<SystemSound> sharedSystemSound;
}  // namespace

std::shared_ptr<SystemSound> SystemSound::shared() {
    return sharedSystemSound.get([] { return std::make_shared<SystemSoundPlayer>(); });
}
void SystemSound::setShared(std::shared_ptr<SystemSound> sound) {
    sharedSystemSound.set(std::move(sound));
}

}  // namespace sdk
