/*
 * Measures and plays short sounds, or stands in for playing them with a timer. Creating a sound
 * stores its path and measured length under a new id; play() then offers the file to the audio
 * output installed for the whole process, and when there is none or it declines, starts a one-shot
 * timer of that length. Both ways end in the same completion call. The output slot has a mutex of
 * its own, while the sounds map has none.
 */
#include "platform/sdk/SystemSoundPlayer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>

namespace sdk {

namespace {

// A sound of a format we cannot measure is taken to last about as long as the chime.
constexpr double kUnknownLength = 1.0;

std::mutex& outputMutex() {
    static std::mutex m;
    return m;
}
SystemSoundPlayer::AudioOutput& outputSlot() {
    static SystemSoundPlayer::AudioOutput output;
    return output;
}

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

}  // namespace

void SystemSoundPlayer::setAudioOutput(AudioOutput output) {
    std::lock_guard lock(outputMutex());
    outputSlot() = std::move(output);
}

double SystemSoundPlayer::durationOfFile(const std::string& path, double fallback) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size())) return fallback;
    if (std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return fallback;
    std::uint32_t byteRate = 0;
    // Walk the chunks: "fmt " gives the byte rate, "data" the length of the samples.
    for (int guard = 0; guard < 64; ++guard) {
        std::array<unsigned char, 8> chunk{};
        if (!in.read(reinterpret_cast<char*>(chunk.data()), chunk.size())) return fallback;
        const std::uint32_t size = le32(chunk.data() + 4);
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0 && size >= 16) {
            std::array<unsigned char, 16> fmt{};
            if (!in.read(reinterpret_cast<char*>(fmt.data()), fmt.size())) return fallback;
            byteRate = le32(fmt.data() + 8);
            // Chunks are padded to an even length, so the pad byte is skipped too: a "fmt " of 18
            // bytes has 16 read and 2 skipped, one of 17 also skips 2.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            // For example, 88200 bytes at 44100 bytes a second last 2.0 seconds. A "data" chunk
            // met before any "fmt " leaves the rate at 0 and gives the fallback.
            return byteRate ? double(size) / byteRate : fallback;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return fallback;
}

SystemSound::SoundID SystemSoundPlayer::createSystemSound(const std::string& path) {
    if (!std::ifstream(path, std::ios::binary).good()) return 0;
    const SoundID id = nextId_++;
    sounds_[id].path = path;
    sounds_[id].duration = durationOfFile(path, kUnknownLength);
    return id;
}

void SystemSoundPlayer::addCompletion(SoundID sound, std::function<void()> completion) {
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    it->second.completion = std::make_shared<std::function<void()>>(std::move(completion));
}

void SystemSoundPlayer::play(SoundID sound) {
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    AudioOutput output;
    {
        // Copied under the lock but called after it is released, so an output that calls
        // setAudioOutput() does not deadlock on this non-recursive mutex.
        std::lock_guard lock(outputMutex());
        output = outputSlot();
    }
    // The completion in force when the play starts is the one that runs for this play.
    auto completion = it->second.completion;
    auto done = [completion] {
        if (completion && *completion) (*completion)();
    };
    if (output && output(it->second.path, done)) return;
    const int play = nextPlay_++;
    auto timer = std::make_unique<base::Timer>();
    timer->startOneShot(it->second.duration, [this, sound, play, done] {
        finished(sound, play);
        done();
    });
    // The map owns the timer until finished() erases it. The key is per play, not per sound, so
    // overlapping plays of one sound each keep their own timer.
    it->second.waits[play] = std::move(timer);
}

void SystemSoundPlayer::finished(SoundID sound, int play) {
    auto it = sounds_.find(sound);
    if (it != sounds_.end()) it->second.waits.erase(play);
}

// Erasing the entry also destroys the timers in its waits. A play taken by the audio output has
// none there, and its callback holds its own reference to the completion.
void SystemSoundPlayer::dispose(SoundID sound) {
    sounds_.erase(sound);
}

}  // namespace sdk
