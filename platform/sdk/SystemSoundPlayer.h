#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/base/Timer.h"
#include "platform/sdk/SystemSound.h"

namespace sdk {

// The sandbox sound service. Where the host has an audio output it plays the file there;
// without one (tests, a terminal) it only waits the sound's length on the run loop, so the
// completion comes at the same moment either way.
class SystemSoundPlayer final : public SystemSound {
  public:
    // Installed by the host: plays `path` and calls `finished` on the main run loop when it
    // ends; gives false when there is no audio output, and the player falls back to waiting.
    using AudioOutput =
        std::function<bool(const std::string& path, std::function<void()> finished)>;
    static void setAudioOutput(AudioOutput output);

    // Seconds of sound in a RIFF/WAVE file; `fallback` for anything else.
    static double durationOfFile(const std::string& path, double fallback);

    SoundID createSystemSound(const std::string& path) override;
    void addCompletion(SoundID sound, std::function<void()> completion) override;
    void play(SoundID sound) override;
    void dispose(SoundID sound) override;

  private:
    struct Sound {
        std::string path;
        double duration = 0;
        std::shared_ptr<std::function<void()>> completion;
        std::map<int, std::unique_ptr<base::Timer>> waits;  // headless plays under way
    };

    void finished(SoundID sound, int play);

    std::map<SoundID, Sound> sounds_;
    SoundID nextId_ = 1;
    int nextPlay_ = 1;
};

}  // namespace sdk
