#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace base {
class RunLoop;
}

namespace net {

// The app's HTTP client on libcurl. Asynchronous requests are driven by the main run loop that
// sent them, through one multi handle per loop whose sockets the loop watches while it waits:
// connections to the server are kept alive and reused, and each request's single completion
// runs in the turn of that loop that reads the answer, with no worker thread in between.
// Synchronous requests run on the calling thread (a background download, or the one payment
// request that must block). No caches are consulted: every request goes to the server.
class HttpClient {
  public:
    using Completion = std::function<void(HttpResponse)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClient& shared();

    // Main thread. Returns at once; `completion` runs exactly once, on the main run loop that
    // was current when the request was sent, in a later turn of it (the request goes out and
    // its answer comes in while that loop turns). Dropped without a completion when that loop
    // is gone before the answer.
    void send(HttpRequest request, Completion completion);

    // Blocks the calling thread until the answer, an error or the request's time-out.
    HttpResponse sendSync(const HttpRequest& request);

    // The same on a connection of its own, with no client behind it: for a thread that may
    // outlive the app's shared client (a one-off background download).
    static HttpResponse fetch(const HttpRequest& request);

    // How many TCP connections this client opened so far (reuse keeps it low).
    long connectionsOpened() const { return connectionsOpened_.load(); }

    // How many requests sent from the current main run loop still wait for their completion
    // to run there: 0 once every answer was taken in (a completion that sends again counts the
    // new request before its own ends). Main thread.
    int inFlight() const;

  private:
    struct Transfer;
    struct Engine;

    static HttpResponse perform(void* handle, const HttpRequest& request,
                                std::atomic<long>& connectionsOpened);
    struct InFlight;
    std::shared_ptr<InFlight> inFlight_;

    Engine& engineFor(const std::shared_ptr<base::RunLoop>& loop);
    std::map<std::weak_ptr<base::RunLoop>, std::unique_ptr<Engine>, std::owner_less<>> engines_;
    std::atomic<long> connectionsOpened_{0};
    // Held by the transfers that wait for curl to be loaded: they go with the client.
    const std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::mutex idleMutex_;
    std::vector<void*> idleSyncHandles_;  // CURL* kept with their connections for reuse
};

}  // namespace net
