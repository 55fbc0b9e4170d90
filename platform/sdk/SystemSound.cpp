#include "platform/sdk/SystemSound.h"

#include "platform/sdk/SharedService.h"
#include "platform/sdk/SystemSoundPlayer.h"

namespace sdk {

namespace {
using Shared = SharedService<SystemSound, SystemSoundPlayer>;
}  // namespace

std::shared_ptr<SystemSound> SystemSound::shared() { return Shared::get(); }
void SystemSound::setShared(std::shared_ptr<SystemSound> sound) { Shared::set(std::move(sound)); }

}  // namespace sdk
