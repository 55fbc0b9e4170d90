#pragma once

#include <filesystem>

namespace host {

// Which start is the app on a data folder, decided in one step: the one that holds an exclusive
// lock on a file in that folder (made 0700 first, and refused unless it is this user's alone).
// Taken before the stores are read and held for the whole run; any other start is a later one
// and never runs as an app, so two apps never write the same stores.
class InstanceLock {
  public:
    static constexpr const char* kFileName = "instance.lock";

    enum class State {
        Held,           // this start is the app
        HeldElsewhere,  // an app runs on the folder: this start is a later one
        Unavailable     // no lock can be had (told in the log): this start must not be the app
    };

    // Tries once, without waiting.
    explicit InstanceLock(const std::filesystem::path& dataFolder);
    // Lets the lock go, unless it is kept until the process ends.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    // Tries once more, without waiting, while another start holds the lock (the app that ran may
    // have ended since); true once this start holds it.
    bool takeIfFree();
    // Held until the process ends, past the saves that run as it ends, so that no later start
    // reads the stores before the last of them is written.
    void keepUntilExit() { fd_ = -1; }

  private:
    void tryToTake();

    std::filesystem::path folder_;
    State state_ = State::Unavailable;
    int fd_ = -1;
};

}  // namespace host
