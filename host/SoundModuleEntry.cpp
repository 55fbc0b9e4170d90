// The sound module's entry (built into taxi-sound.so only).
#include "host/MediaSoundOutput.h"
#include "host/SoundModuleApi.h"

namespace {

bool hasAudioOutput() {
    return host::MediaSoundOutput::hasAudioOutput();
}

std::unique_ptr<host::SoundOutput> createOutput() {
    // Checked before the player is constructed, since its constructor already creates the Qt audio
    // output.
    if (!hasAudioOutput()) return nullptr;
    return std::make_unique<host::MediaSoundOutput>();
}

constexpr host::SoundModuleApi kApi{&hasAudioOutput, &createOutput};

}  // namespace

// C linkage keeps the name unmangled, as SoundPlayer looks it up by string.
extern "C" __attribute__((visibility("default"))) const host::SoundModuleApi*
taxi_sound_module_start() {
    return &kApi;
}
