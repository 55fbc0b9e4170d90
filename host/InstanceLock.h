#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace host {

// Which start is the app on a data folder, decided in one step: the one that holds an exclusive
// lock on the folder itself (made 0700 first, and refused unless it is this user's alone). No
// entry of the folder counts, so nothing removed, replaced or planted in it lets a second start
// in, and no file is made (a read-only or full disk starts as any other). Taken before the stores
// are read and held for the whole run; any other start is a later one and never runs as an app,
// so two apps never write the same stores.
class InstanceLock {
  public:
    enum class State {
        Held,           // this start is the app
        HeldElsewhere,  // another process holds the folder: this start is a later one
        Unavailable     // no lock can be had (`problem` says why): this start must not be the app
    };

    // Tries once, without waiting.
    explicit InstanceLock(const std::filesystem::path& dataFolder);
    // Lets the lock go, unless it is kept until the process ends.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    // Why the lock cannot be had, in a few words after the folder's path; empty unless
    // Unavailable.
    const std::string& problem() const { return problem_; }
    // The folder that was opened, however its path was spelt (a link, "..", a bind mount): the
    // same for every start on it. Zero when Unavailable.
    dev_t device() const { return device_; }
    ino_t inode() const { return inode_; }
    // The descriptor of the folder that was opened, for the files the app keeps in it: they are
    // read and written through it, wherever the folder is moved. -1 when Unavailable.
    int descriptor() const { return fd_; }
    // Tries once more, without waiting, while another process holds the lock (the app that ran
    // may have ended since); true once this start holds it.
    bool takeIfFree();
    // Held until the process ends, past the saves that run as it ends, so that no later start
    // reads the stores before the last of them is written.
    void keepUntilExit() { keptUntilExit_ = true; }

  private:
    void open(const std::filesystem::path& dataFolder);
    void tryToTake();
    void unavailable(const std::string& why);

    std::filesystem::path folder_;
    State state_ = State::Unavailable;
    std::string problem_;
    int fd_ = -1;
    bool keptUntilExit_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace host
