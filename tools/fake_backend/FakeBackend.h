#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Clock.h"
#include "tools/fake_backend/FakeAnswer.h"
#include "tools/fake_backend/FakeFault.h"
#include "tools/fake_backend/FakeRequest.h"

namespace httplib {
class Server;
struct Response;
}  // namespace httplib

namespace fake {

// A loopback HTTP server that stands in for the service's back-end: in-process for tests, or
// as the fake-backend program for running the app by hand.
//
// Paths: a path with a leading "/" is an address path as it is; one without is an endpoint
// path under "/xxx/index.php/" ("passenger_v_1_2/user/login").
//
// What a request gets, first match wins: a one-time scripted answer (scriptOnce), a standing
// scripted answer (script), the path's route (default routes are installed by the
// constructor), the longest route ending in "*" whose text before the "*" starts the path (a
// page with values in its path, "Shop/trip/triplists/*"), else 404. A fault set on the path
// (setFault) then replaces or damages that answer. Every request is recorded. Safe to use from
// any thread.
//
// Adding routes: write a Routes*.cpp file with an install function that calls route() for
// its paths, declare it in DefaultRoutes.h and call it from installDefaultRoutes().
class FakeBackend {
  public:
    using Handler = std::function<FakeAnswer(const FakeRequest&)>;

    static constexpr const char* kApiPrefix = "/xxx/index.php/";

    explicit FakeBackend(bool withDefaultRoutes = true);
    ~FakeBackend();
    FakeBackend(const FakeBackend&) = delete;
    FakeBackend& operator=(const FakeBackend&) = delete;

    // Listens on 127.0.0.1 at `port` (0: any free port); gives whether it listens.
    bool start(int port = 0);
    void stop();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>", the server base address the app is given.
    std::string baseUrl() const;
    // The full address of a path (see Paths above).
    std::string urlFor(const std::string& path) const { return baseUrl() + pathFor(path); }
    static std::string pathFor(const std::string& path);

    // The clock that held answers (FakeAnswer::heldUntil) follow; the steady clock until set.
    void setClock(std::shared_ptr<const base::Clock> clock);
    // Blocks the calling server thread until `clock` reads `time`. A test that forgets to move
    // its clock gets the answer after 30 seconds of real time instead of a hang; stop() lets
    // every held answer go at once. Gives whether the clock got there.
    bool holdUntil(const base::Clock& clock, double time);

    void route(const std::string& path, Handler handler);
    // The route installed for `path`, or none (a route set may wrap another's).
    Handler handlerFor(const std::string& path) const;
    void script(const std::string& path, FakeAnswer answer);
    void scriptOnce(const std::string& path, FakeAnswer answer);
    void clearScripts();

    // From now on `path` gets `fault` instead of its answer; FakeFault::None gives it its own
    // answer again and lets go the requests it held (FakeFault::NoAnswer).
    void setFault(const std::string& path, FakeFault fault);
    void clearFaults();

    std::vector<FakeRequest> requests() const;
    std::vector<FakeRequest> requestsTo(const std::string& path) const;
    std::optional<FakeRequest> lastRequestTo(const std::string& path) const;
    std::size_t requestCount(const std::string& path) const;
    void clearRequests();
    // Blocks until `count` requests to `path` were answered or `timeoutSeconds` passed (for
    // requests that a background thread sends).
    bool waitForRequests(const std::string& path, std::size_t count, double timeoutSeconds = 5);

  private:
    FakeAnswer answer(const FakeRequest& request);
    FakeFault faultFor(const std::string& path) const;
    void sendWithFault(FakeFault fault, const FakeRequest& request, int peerPort,
                       const FakeAnswer& reply, httplib::Response& res);
    // Shuts our side of the accepted connections down: all of them, or the one from `peerPort`.
    void closeAcceptedConnections(int peerPort = -1);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable answered_;
    std::shared_ptr<const base::Clock> clock_;
    bool stopping_ = false;
    std::map<std::string, Handler> routes_;
    std::map<std::string, FakeAnswer> standing_;
    std::map<std::string, std::deque<FakeAnswer>> once_;
    std::vector<FakeRequest> requests_;
    std::map<std::string, std::size_t> answeredCount_;
    std::map<std::string, FakeFault> faults_;
    std::condition_variable faultChanged_;
};

}  // namespace fake
