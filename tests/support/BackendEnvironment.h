#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/MemorySecureStore.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "tools/fake_backend/FakeBackend.h"

namespace test {

// Everything a test of the app needs around it, made on construction and undone on
// destruction: a main run loop over a virtual clock, a started fake back-end that the app's
// settings point at and whose held answers follow that clock, user defaults in a fresh temporary
// folder, a memory secure store, and the log captured. The app delegate starts fresh (no current
// passenger in memory).
class BackendEnvironment {
  public:
    BackendEnvironment();
    ~BackendEnvironment();
    BackendEnvironment(const BackendEnvironment&) = delete;
    BackendEnvironment& operator=(const BackendEnvironment&) = delete;

    // Turns the main loop until `done` holds (answers from the back-end arrive by posts);
    // gives whether it did within `seconds` of real time.
    bool waitFor(const std::function<bool()>& done, double seconds = 10);
    // Turns the main loop until every request the app sent was answered and its answer taken
    // in (the shared HTTP client has nothing in flight, no advertisement image is on its way to
    // the store, nothing is posted). A check that
    // something was not sent or did not change waits for this, not for a pause.
    bool waitForAnswers(double seconds = 10);
    // Turns the main loop until the back-end has answered `path` `count` times in all (the
    // app's requests go out and come in only while its loop turns; the back-end's own wait is
    // for requests that a background thread sends).
    bool waitForRequests(const std::string& path, std::size_t count, double seconds = 10);
    // Moves the virtual clock, running the timers that come due.
    void advance(double seconds) { loop->advance(seconds); }

    // As after a restart of the app: a new UserDefaults over the same file (the old one is
    // saved first) and a fresh app delegate. The secure store keeps its secrets.
    void restartApp();

    // Every log line so far, and whether any contains `text`.
    std::vector<std::string> logLines() const;
    bool logContains(const std::string& text) const;

    std::shared_ptr<base::VirtualClock> clock;
    std::shared_ptr<base::RunLoop> loop;
    fake::FakeBackend backend;
    std::filesystem::path dataDirectory;
    std::shared_ptr<base::UserDefaults> defaults;
    std::shared_ptr<base::MemorySecureStore> secrets;

  private:
    struct LogCapture;
    std::shared_ptr<LogCapture> log_;
};

}  // namespace test
