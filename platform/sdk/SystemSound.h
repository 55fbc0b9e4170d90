#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sdk {

// Short sounds played by the system (the order chime). A sound is made from a file, may have
// one completion, and is played any number of times; the completion runs on the main run loop
// each time a play finishes.
class SystemSound {
  public:
    using SoundID = std::uint32_t;  // 0 is no sound

    virtual ~SystemSound() = default;

    // The app-wide service: the sandbox player unless a test or the host installed another.
    static std::shared_ptr<SystemSound> shared();
    static void setShared(std::shared_ptr<SystemSound> sound);

    // 0 when the file cannot be read.
    virtual SoundID createSystemSound(const std::string& path) = 0;
    virtual void addCompletion(SoundID sound, std::function<void()> completion) = 0;
    virtual void play(SoundID sound) = 0;
    virtual void dispose(SoundID sound) = 0;
};

}  // namespace sdk
