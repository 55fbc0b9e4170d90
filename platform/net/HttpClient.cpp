#include "platform/net/HttpClient.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/net/CurlLibrary.h"

namespace net {

namespace {

constexpr std::size_t kMaxIdleSyncHandles = 4;

bool hasHttpScheme(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace

struct HttpClient::Transfer {
    HttpRequest request;
    Completion completion;
    std::shared_ptr<base::RunLoop> loop;
    HttpResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    bool overCap = false;

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
    }

    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        const auto cap = self->request.maxBodyBytes;
        if (cap && self->response.body.size() + length > cap) {
            self->overCap = true;
            return 0;  // makes curl stop with a write error
        }
        self->response.body.append(data, length);
        return length;
    }

    // What a handle keeps set from one request to the next when they share it: every option
    // but the address, the body and the transfer's own buffers. None for a request with header
    // fields of its own (its list goes with the transfer): the next request on that handle
    // starts afresh.
    struct Shape {
        bool post = true;
        double timeoutSeconds = 0;
        std::size_t maxBodyBytes = 0;
        bool followRedirects = false;
        std::string caFile;
        bool operator==(const Shape&) const = default;
    };
    std::optional<Shape> shape() const {
        if (!request.headers.empty()) return std::nullopt;
        return Shape{request.method == "POST", request.timeoutSeconds, request.maxBodyBytes,
                     request.followRedirects, request.caFile};
    }

    // Every option, on a new or reset handle.
    void configure(CURL* handle) {
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_TCP_NODELAY, 1L);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(request.timeoutSeconds * 1000));
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
        if (request.method == "POST") {
            curl_easy_setopt(handle, CURLOPT_POST, 1L);
        } else {
            curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        }
        if (request.followRedirects) {
            curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
        }
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request.caFile.empty())
            curl_easy_setopt(handle, CURLOPT_CAINFO, request.caFile.c_str());
        if (request.maxBodyBytes)
            curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(request.maxBodyBytes));
        if (request.headers.empty()) {
            curl_easy_setopt(handle, CURLOPT_HTTPHEADER, standardHeaders());
        } else {
            headers = appendStandardHeaders(nullptr);
            for (const auto& [name, value] : request.headers)
                headers = curl_slist_append(headers, (name + ": " + value).c_str());
            curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        }
        configureOwn(handle);
    }

    // The options of this request alone, on a handle that has the rest set already (by
    // configure() for a request of the same shape).
    void configureOwn(CURL* handle) {
        curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
        if (request.method == "POST") {
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        }
    }

    // Ask every cache on the way for a fresh answer; and no "Expect: 100-continue" round trip.
    static curl_slist* appendStandardHeaders(curl_slist* list) {
        list = curl_slist_append(list, "Cache-Control: no-cache");
        return curl_slist_append(list, "Expect:");
    }
    // The same for every request without header fields of its own, made once (curl only reads
    // it, from any thread).
    static curl_slist* standardHeaders() {
        static curl_slist* const list = appendStandardHeaders(nullptr);
        return list;
    }

    void finish(CURL* handle, CURLcode code, std::atomic<long>& connectionsOpened) {
        long connects = 0;
        curl_easy_getinfo(handle, CURLINFO_NUM_CONNECTS, &connects);
        connectionsOpened += connects;
        if (code == CURLE_OK) {
            curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
            return;
        }
        response.status = 0;
        response.body.clear();
        response.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        if (overCap || code == CURLE_FILESIZE_EXCEEDED) {
            response.error = HttpResponse::Error::TooLarge;
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            response.error = HttpResponse::Error::Timeout;
        } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
            response.error = HttpResponse::Error::UnsupportedScheme;
        } else {
            response.error = HttpResponse::Error::Connection;
        }
    }

    static HttpResponse unsupportedScheme() {
        HttpResponse r;
        r.error = HttpResponse::Error::UnsupportedScheme;
        r.errorText = "only http and https addresses are fetched";
        return r;
    }

    // Hands the response to the completion on the loop it was sent from.
    static void deliver(std::unique_ptr<Transfer> transfer) {
        auto loop = transfer->loop;
        loop->post([completion = std::move(transfer->completion),
                    response = std::move(transfer->response)] { completion(response); });
    }
};

// The requests whose completion has not run yet, counted per run loop: a completion posted to a
// loop that no longer turns (a test that ended) must not keep the next loop's count up.
struct HttpClient::InFlight {
    void change(const std::shared_ptr<base::RunLoop>& loop, int by) {
        std::lock_guard lock(mutex);
        std::erase_if(counts, [](const auto& entry) { return entry.first.expired(); });
        counts[loop] += by;  // kept at 0 for the loop's next request
    }
    int of(const std::shared_ptr<base::RunLoop>& loop) {
        std::lock_guard lock(mutex);
        const auto found = counts.find(loop);
        return found == counts.end() ? 0 : found->second;
    }

    std::mutex mutex;
    std::map<std::weak_ptr<base::RunLoop>, int, std::owner_less<>> counts;
};

// The asynchronous transfers sent from one run loop, driven by that loop on its own thread:
// the loop watches curl's sockets and its deadline (a timerfd, since time-outs count in real
// time whatever the loop's clock), so an answer is read and its completion run in the same turn,
// with no thread in between. The multi handle's connection cache keeps the connections to the
// server open between requests.
struct HttpClient::Engine {
    Engine(const std::shared_ptr<base::RunLoop>& runLoop, std::atomic<long>& connects)
        : loop(runLoop), connectionsOpened(connects) {
        multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Engine::onSocket);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Engine::onTimer);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
        timerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        timerWatch = runLoop->watch(timerFd, base::RunLoop::kReadable, [this](unsigned) {
            std::uint64_t expirations = 0;
            [[maybe_unused]] const auto read = ::read(timerFd, &expirations, sizeof expirations);
            armedFor.reset();
            onDeadline();
        });
    }

    // Transfers still under way are dropped without a completion (their loop no longer turns,
    // or the client goes).
    ~Engine() {
        for (CURL* handle : active) {
            Transfer* raw = nullptr;
            curl_easy_getinfo(handle, CURLINFO_PRIVATE, &raw);
            curl_multi_remove_handle(multi, handle);
            curl_easy_cleanup(handle);
            delete raw;
        }
        for (const auto& kept : idle) curl_easy_cleanup(kept.handle);
        curl_multi_cleanup(multi);
        if (auto runLoop = loop.lock()) {
            for (const auto& [socket, watch] : sockets) runLoop->unwatch(watch);
            runLoop->unwatch(timerWatch);
        }
        ::close(timerFd);
    }

    void add(std::unique_ptr<Transfer> transfer) {
        CURL* handle = nullptr;
        const auto shape = transfer->shape();
        if (!idle.empty()) {
            handle = idle.back().handle;
            // A handle whose last request had the same shape keeps its options, as a bare
            // handle used again does; any other starts afresh.
            const bool sameShape = shape && idle.back().shape == shape;
            idle.pop_back();
            if (sameShape) {
                transfer->configureOwn(handle);
            } else {
                curl_easy_reset(handle);
                transfer->configure(handle);
            }
        } else {
            handle = curl_easy_init();
            transfer->configure(handle);
        }
        curl_easy_setopt(handle, CURLOPT_PRIVATE, transfer.get());
        active.push_back(handle);
        transfer.release();  // owned by the handle until done
        // curl asks at once, through onTimer, for the turn that starts the transfer.
        curl_multi_add_handle(multi, handle);
    }

    // Lets curl work on `socket` (or on its deadline), then runs the completions of the
    // transfers that ended. A completion may send again, or wait in a nested turn of the loop.
    void act(curl_socket_t socket, int events) {
        int running = 0;
        curl_multi_socket_action(multi, socket, events, &running);
        std::vector<std::unique_ptr<Transfer>> ended;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* handle = message->easy_handle;
            const CURLcode code = message->data.result;
            Transfer* raw = nullptr;
            curl_easy_getinfo(handle, CURLINFO_PRIVATE, &raw);
            std::unique_ptr<Transfer> transfer(raw);
            transfer->finish(handle, code, connectionsOpened);
            curl_multi_remove_handle(multi, handle);
            std::erase(active, handle);
            // The transfer's buffers go with it; the handle keeps its other options.
            curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
            curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
            idle.push_back({handle, transfer->shape()});
            ended.push_back(std::move(transfer));
        }
        for (auto& transfer : ended) transfer->completion(std::move(transfer->response));
    }

    static int onSocket(CURL*, curl_socket_t socket, int what, void* user, void*) {
        auto* self = static_cast<Engine*>(user);
        auto runLoop = self->loop.lock();
        if (const auto found = self->sockets.find(socket); found != self->sockets.end()) {
            if (runLoop) runLoop->unwatch(found->second);
            self->sockets.erase(found);
        }
        if (what == CURL_POLL_REMOVE || !runLoop) return 0;
        const unsigned events =
            (what == CURL_POLL_IN || what == CURL_POLL_INOUT ? base::RunLoop::kReadable : 0u) |
            (what == CURL_POLL_OUT || what == CURL_POLL_INOUT ? base::RunLoop::kWritable : 0u);
        self->sockets[socket] = runLoop->watch(socket, events, [self, socket](unsigned ready) {
            self->act(socket, ((ready & base::RunLoop::kReadable) ? CURL_CSELECT_IN : 0) |
                                  ((ready & base::RunLoop::kWritable) ? CURL_CSELECT_OUT : 0));
        });
        return 0;
    }

    // curl's one deadline: -1 none, 0 at once, else in that many milliseconds. It moves several
    // times a request, so the timer is set only when the deadline comes earlier than the one it
    // holds; one that fires early is set again for the deadline curl still wants (curl tells a
    // deadline once). "At once" is a task on the loop, with no timer at all.
    static int onTimer(CURLM*, long timeoutMs, void* user) {
        auto* self = static_cast<Engine*>(user);
        if (timeoutMs < 0) {
            self->wanted.reset();
        } else if (timeoutMs == 0) {
            self->wanted.reset();
            if (!self->kickPosted)
                if (auto runLoop = self->loop.lock()) {
                    self->kickPosted = true;
                    runLoop->post([alive = std::weak_ptr<Engine*>(self->self)] {
                        const auto engine = alive.lock();
                        if (!engine) return;
                        (*engine)->kickPosted = false;
                        (*engine)->onDeadline();
                    });
                }
        } else {
            self->wanted = Deadline::clock::now() + std::chrono::milliseconds(timeoutMs);
            if (!self->armedFor || *self->wanted < *self->armedFor) self->arm(*self->wanted);
        }
        return 0;
    }

    void onDeadline() {
        act(CURL_SOCKET_TIMEOUT, 0);
        if (wanted && !armedFor)
            arm(std::max(*wanted, Deadline::clock::now() + std::chrono::milliseconds(1)));
    }

    using Deadline = std::chrono::steady_clock::time_point;
    void arm(Deadline at) {
        const auto wait = std::max<std::chrono::nanoseconds>(at - Deadline::clock::now(),
                                                             std::chrono::nanoseconds(1));
        itimerspec spec{};
        spec.it_value.tv_sec = static_cast<time_t>(wait.count() / 1000000000);
        spec.it_value.tv_nsec = static_cast<long>(wait.count() % 1000000000);
        ::timerfd_settime(timerFd, 0, &spec, nullptr);
        armedFor = at;
    }

    std::weak_ptr<base::RunLoop> loop;
    std::atomic<long>& connectionsOpened;
    CURLM* multi = nullptr;
    int timerFd = -1;
    base::RunLoop::WatchId timerWatch = 0;
    std::optional<Deadline> wanted;    // the deadline curl asked for last
    std::optional<Deadline> armedFor;  // what the timer is set for
    bool kickPosted = false;
    std::shared_ptr<Engine*> self = std::make_shared<Engine*>(this);  // for the posted kick
    std::map<curl_socket_t, base::RunLoop::WatchId> sockets;
    struct IdleHandle {
        CURL* handle;
        std::optional<Transfer::Shape> shape;  // of the request it served last
    };
    std::vector<IdleHandle> idle;
    std::vector<CURL*> active;
};

HttpClient::HttpClient() : inFlight_(std::make_shared<InFlight>()) {}

HttpClient::~HttpClient() {
    engines_.clear();
    for (void* handle : idleSyncHandles_) curl_easy_cleanup(static_cast<CURL*>(handle));
}

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

void HttpClient::send(HttpRequest request, Completion completion) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->loop = base::RunLoop::mainShared();
    inFlight_->change(transfer->loop, +1);
    // The request counts as in flight until its completion has run on the loop.
    transfer->completion = [inFlight = inFlight_,
                            loop = std::weak_ptr<base::RunLoop>(transfer->loop),
                            completion = std::move(completion)](HttpResponse response) {
        completion(std::move(response));
        if (auto current = loop.lock()) inFlight->change(current, -1);
    };
    if (!hasHttpScheme(transfer->request.url)) {
        transfer->response = Transfer::unsupportedScheme();
        Transfer::deliver(std::move(transfer));
        return;
    }
    // Until curl is loaded (on a thread of its own: at start-up the first requests are sent
    // before the first frame is painted), transfers wait on their loop. They start in the order
    // sent all the same: one sent once curl is there starts with curl's kick, a task posted after
    // theirs.
    if (!CurlLibrary::isLoaded()) {
        auto waiting = std::make_shared<std::unique_ptr<Transfer>>(std::move(transfer));
        const auto loop = (*waiting)->loop;
        CurlLibrary::whenLoaded(loop, [this, alive = std::weak_ptr<bool>(alive_), waiting] {
            if (!alive.lock()) return;  // the client went, and its transfers with it
            engineFor((*waiting)->loop).add(std::move(*waiting));
        });
        return;
    }
    engineFor(transfer->loop).add(std::move(transfer));
}

HttpClient::Engine& HttpClient::engineFor(const std::shared_ptr<base::RunLoop>& loop) {
    // The engines of loops that are gone go with their connections and unfinished transfers.
    std::erase_if(engines_, [](const auto& entry) { return entry.first.expired(); });
    auto& engine = engines_[loop];
    if (!engine) engine = std::make_unique<Engine>(loop, connectionsOpened_);
    return *engine;
}

int HttpClient::inFlight() const {
    return inFlight_->of(base::RunLoop::mainShared());
}

HttpResponse HttpClient::sendSync(const HttpRequest& request) {
    if (!hasHttpScheme(request.url)) return Transfer::unsupportedScheme();
    CURL* handle = nullptr;
    {
        std::lock_guard lock(idleMutex_);
        if (!idleSyncHandles_.empty()) {
            handle = static_cast<CURL*>(idleSyncHandles_.back());
            idleSyncHandles_.pop_back();
        }
    }
    if (!handle) handle = curl_easy_init();
    auto response = perform(handle, request, connectionsOpened_);
    curl_easy_reset(handle);
    {
        std::lock_guard lock(idleMutex_);
        if (idleSyncHandles_.size() < kMaxIdleSyncHandles) {
            idleSyncHandles_.push_back(handle);
            handle = nullptr;
        }
    }
    if (handle) curl_easy_cleanup(handle);
    return response;
}

HttpResponse HttpClient::fetch(const HttpRequest& request) {
    if (!hasHttpScheme(request.url)) return Transfer::unsupportedScheme();
    CURL* handle = curl_easy_init();
    std::atomic<long> connects{0};
    auto response = perform(handle, request, connects);
    curl_easy_cleanup(handle);
    return response;
}

HttpResponse HttpClient::perform(void* handle, const HttpRequest& request,
                                 std::atomic<long>& connectionsOpened) {
    Transfer transfer;
    transfer.request = request;
    transfer.configure(static_cast<CURL*>(handle));
    const CURLcode code = curl_easy_perform(static_cast<CURL*>(handle));
    transfer.finish(static_cast<CURL*>(handle), code, connectionsOpened);
    return std::move(transfer.response);
}

}  // namespace net
