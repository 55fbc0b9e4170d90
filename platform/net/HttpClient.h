#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace base {
class RunLoop;
}

namespace net {

// The app's HTTP client on libcurl. Asynchronous requests run on one worker thread through one
// multi handle, so connections to the server are kept alive and reused; each request's single
// completion is posted to the main run loop. Synchronous requests run on the calling thread
// (a background download, or the one payment request that must block).
// No caches are consulted: every request goes to the server.
class HttpClient {
  public:
    using Completion = std::function<void(HttpResponse)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClient& shared();

    // Returns at once; `completion` runs exactly once, on the main run loop that was current
    // when the request was sent.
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

    std::unique_ptr<Engine> engine_;
    std::atomic<long> connectionsOpened_{0};

    std::mutex idleMutex_;
    std::vector<void*> idleSyncHandles_;  // CURL* kept with their connections for reuse
};

}  // namespace net
