/*
 * Puts the app's process-wide services under a test's control and clears them afterwards. The
 * constructor swaps in a main loop, user defaults, secure store, log sink and settings, the last
 * pointing at a back-end it has just started. In between, the wait methods turn the loop until a
 * condition holds, and the log methods read what the sink has gathered.
 */
#include "tests/support/BackendEnvironment.h"

#include <unistd.h>

#include <atomic>
#include <mutex>

#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/net/HttpClient.h"
#include "src/app/AppDelegate.h"
#include "src/network/HTTPRequestManager.h"

namespace test {

// Owned by both the environment and the sink's lambda; the mutex keeps a reader from copying the
// lines while one is added.
struct BackendEnvironment::LogCapture {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

namespace {
std::filesystem::path freshDirectory() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart, and the counter keeps environments
    // within one process apart. A folder left by an earlier process with the same id is removed
    // first.
    auto dir = std::filesystem::temp_directory_path() /
               ("taxi-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

BackendEnvironment::BackendEnvironment()
    : clock(std::make_shared<base::VirtualClock>()),
      loop(std::make_shared<base::RunLoop>(clock)),
      dataDirectory(freshDirectory()),
      defaults(std::make_shared<base::UserDefaults>(dataDirectory / "defaults.json")),
      secrets(std::make_shared<base::MemorySecureStore>()),
      log_(std::make_shared<LogCapture>()) {
    base::RunLoop::setMain(loop);
    AppDelegate::setShared(nullptr);  // a fresh start: no current passenger in memory
    base::UserDefaults::setStandard(defaults);
    base::SecureStore::setShared(secrets);
    base::Log::setSink([capture = log_](const std::string& line) {
        std::lock_guard lock(capture->mutex);
        capture->lines.push_back(line);
    });
    backend.setClock(clock);
    backend.start();
    auto values = base::Settings::load(base::Settings::defaultPath())->all();
    values["serverBase"] = backend.baseUrl();
    base::Settings::setShared(std::make_shared<base::Settings>(values));
}

BackendEnvironment::~BackendEnvironment() {
    backend.stop();
    AppDelegate::setShared(nullptr);
    base::Settings::setShared(nullptr);
    base::Log::setSink(nullptr);
    base::Log::clearSecrets();
    base::SecureStore::setShared(nullptr);
    base::UserDefaults::setStandard(nullptr);
    defaults.reset();
    base::RunLoop::setMain(nullptr);
    // With an error code a failed removal is ignored; the throwing form would end the program from
    // a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dataDirectory, ec);
}

bool BackendEnvironment::waitFor(const std::function<bool()>& done, double seconds) {
    return loop->runUntil(done, seconds);
}

bool BackendEnvironment::waitForAnswers(double seconds) {
    return loop->runUntil(
        [this] {
            // An answer can have left the client and still sit posted on the loop, so all three
            // must be quiet in the same check.
            return net::HttpClient::shared().inFlight() == 0 &&
                   HTTPRequestManager::imageDownloadsUnderWay() == 0 && !loop->hasPendingPosts();
        },
        seconds);
}

bool BackendEnvironment::waitForRequests(const std::string& path, std::size_t count,
                                         double seconds) {
    // The count runs from the start: after one answered login, waiting for the next takes 2, not
    // 1.
    return loop->runUntil([&] { return backend.requestCount(path) >= count; }, seconds);
}

void BackendEnvironment::restartApp() {
    // The new object reads the same file, so changes not yet saved would be lost to it.
    defaults->synchronize();
    defaults = std::make_shared<base::UserDefaults>(dataDirectory / "defaults.json");
    base::UserDefaults::setStandard(defaults);
    AppDelegate::setShared(nullptr);
}

std::vector<std::string> BackendEnvironment::logLines() const {
    std::lock_guard lock(log_->mutex);
    return log_->lines;
}

bool BackendEnvironment::logContains(const std::string& text) const {
    for (const auto& line : logLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace test
