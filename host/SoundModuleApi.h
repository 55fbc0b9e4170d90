#pragma once

#include <memory>

namespace host {

class SoundOutput;

// What the sound module (the part of the host built on Qt Multimedia, loaded with the first
// sound) offers the program. Plain function pointers: the two sides are built apart. The module
// takes nothing from the program but Qt.
struct SoundModuleApi {
    // Whether the machine has an audio output to play on.
    bool (*hasAudioOutput)();
    // A player on the audio output; null when the machine has none (Qt 6.4's back-ends crash
    // without one).
    std::unique_ptr<SoundOutput> (*createOutput)();
};

}  // namespace host

// The module's one entry.
extern "C" const host::SoundModuleApi* taxi_sound_module_start();
