/*
 * Runs an HTTP server on loopback whose single handler serves every GET and POST. A request is
 * turned into a record, matched to a fault, answered from scripts or routes, delayed or held if
 * the answer says so, written to the response and only then recorded. Scripts, routes, faults,
 * records and the clock are shared between test threads and server threads under `mutex_`, which
 * is released while a route's handler runs. Two condition variables wake waiters: `answered_` for
 * finished requests and clock holds, `faultChanged_` for requests held by a fault.
 */
#include "tools/fake_backend/FakeBackend.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "tools/fake_backend/DefaultRoutes.h"
#include "tools/fake_backend/FormDecoder.h"

namespace fake {

namespace {

// Header names are lowered so that lookups need one spelling. A repeated header keeps the last
// value met.
FakeRequest recordOf(const httplib::Request& req) {
    FakeRequest request;
    request.method = req.method;
    request.path = req.path;
    request.body = req.body;
    for (const auto& [name, value] : req.headers) {
        std::string lower = name;
        // The lambda takes `unsigned char` because `tolower` is undefined for negative values,
        // which a plain `char` above 127 can be.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        request.headers[lower] = value;
    }
    if (req.method == "POST") {
        // The pairs of a POST come from its body alone; a query string on its address is not among
        // them.
        request.pairs = FormDecoder::decode(req.body);
    } else {
        for (const auto& [name, value] : req.params) request.pairs.emplace_back(name, value);
    }
    // Later pairs overwrite earlier ones: "a=1&a=2" leaves two entries in `pairs`, and
    // `fields["a"]` is "2".
    for (const auto& [name, value] : request.pairs) request.fields[name] = value;
    return request;
}

}  // namespace

FakeBackend::FakeBackend(bool withDefaultRoutes)
    : server_(std::make_unique<httplib::Server>()), clock_(std::make_shared<base::SteadyClock>()) {
    // Each answer is two writes (headers, body); without TCP_NODELAY the second waits for the
    // client's delayed ACK, 40 ms a request.
    server_->set_tcp_nodelay(true);
    // httplib closes a kept-alive connection after this many requests; the high limit keeps
    // reconnects out of long runs.
    server_->set_keep_alive_max_count(1000000);
    server_->set_keep_alive_timeout(60);
    // An idle kept-alive connection holds a server thread; leave room for many clients.
    server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // Runs on a pool thread, possibly many at once, and uses `this`, so the server must have
    // stopped before the members go away.
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        const auto request = recordOf(req);
        // Read once, before the answer is made: a fault set while a request is delayed or held
        // does not touch that request.
        const auto fault = faultFor(request.path);
        // A fault that stands in for the whole answer never reaches the route: nothing happens
        // on the server. A reshaped or cut answer is the route's own, and so is what it did.
        const bool routed = fault == FakeFault::None || fault == FakeFault::NumbersAsText ||
                            fault == FakeFault::NullValues ||
                            fault == FakeFault::ArraysForObjects || fault == FakeFault::CutBody;
        // With a fault that replaces the answer, `answer` is not called, so a one-time scripted
        // answer stays in its queue for the next request.
        const auto reply = routed ? answer(request) : FakeAnswer();
        if (reply.delaySeconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(reply.delaySeconds));
        if (reply.releaseAt) {
            // The pointer is copied under the lock and the lock let go, because `holdUntil` takes
            // the same mutex itself. The copy also keeps the clock alive if `setClock` replaces it
            // during the hold.
            std::shared_ptr<const base::Clock> clock;
            {
                std::lock_guard lock(mutex_);
                clock = clock_;
            }
            holdUntil(*clock, *reply.releaseAt);
        }
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) res.set_header(name.c_str(), value);
        if (fault != FakeFault::None) {
            sendWithFault(fault, request, req.remote_port, reply, res);
        } else if (reply.dropConnection) {
            // Promise a body, then fail to write it: the connection closes mid-answer.
            res.set_content_provider(64, "application/json",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
        } else {
            res.set_content(reply.body, reply.contentType.c_str());
        }
        {
            // A delayed or held request shows up here only once it is let go, so `requests_` is in
            // order of completion, not of arrival. httplib writes the response after this handler
            // returns, so a waiter can wake before the client has the answer.
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            ++answeredCount_[request.path];
        }
        answered_.notify_all();
    };
    // One pattern takes every path; the choice by path is made in `answer`, which lets routes and
    // scripts change while the server runs.
    server_->Get(".*", handle);
    server_->Post(".*", handle);
    // Comes last because the installers call `route` and `handlerFor` on this object.
    if (withDefaultRoutes) installDefaultRoutes(*this);
}

// Destroying a `std::thread` that is still joinable ends the process, so the server is stopped and
// joined first.
FakeBackend::~FakeBackend() {
    stop();
}

bool FakeBackend::start(int port) {
    // A second call while running changes nothing, even with another `port`: after `start(0)`,
    // `start(8080)` gives true and the first port stays.
    if (thread_.joinable()) return true;
    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
        port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    // Both ways of binding report failure as -1; it is stored as 0, the same value as before any
    // start.
    if (port_ <= 0) {
        port_ = 0;
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        // An earlier `stop` leaves this true, which would end every hold at once after a restart.
        stopping_ = false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The socket listens already; wait until the accept loop runs so stop() cannot miss it.
    for (int i = 0; i < 500 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The order matters: waiting handlers are released first, then accepting stops, then idle
// connections are shut, and only then is the thread joined. The listening thread waits for its
// pool, so a handler still held would block the join. For the same reason a route handler must not
// call this.
void FakeBackend::stop() {
    if (!thread_.joinable()) return;
    {
        // Changing the flag under the lock keeps a waiter from missing it between testing its
        // condition and going to sleep. The lock is dropped before the join because handlers need
        // it to finish.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    answered_.notify_all();
    faultChanged_.notify_all();
    server_->stop();
    closeAcceptedConnections();
    thread_.join();
}

// The server closes a kept-alive connection only when the client sends or its time-out
// passes; shutting our side down lets stop() return at once. Our accepted sockets are the
// connected ones whose local port is ours (a client socket in this process has it as peer).
void FakeBackend::closeAcceptedConnections(int peerPort) {
    // With an error code the iterator does not throw if the directory cannot be opened; the loop
    // then has nothing to visit.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        // Descriptors that are not sockets, such as files and pipes, fail here and are passed
        // over.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
        if (local.ss_family != AF_INET) continue;
        if (ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port) != port_) continue;
        // The listening socket has our local port too but no peer, so it fails here and is left
        // for httplib to close. The sockets that remain are shut down, not closed, since their
        // descriptors still belong to httplib.
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;
        if (peerPort >= 0 && ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port) != peerPort)
            continue;
        ::shutdown(fd, SHUT_RDWR);
    }
}

std::string FakeBackend::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

// Gives the key used by all the maps: "passenger_v_1_2/user/login" becomes
// "/xxx/index.php/passenger_v_1_2/user/login". A full path comes back unchanged, so applying it
// twice does no harm.
std::string FakeBackend::pathFor(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    return kApiPrefix + path;
}

void FakeBackend::setClock(std::shared_ptr<const base::Clock> clock) {
    std::lock_guard lock(mutex_);
    // Null puts a steady clock back. Requests already held keep following the clock they started
    // with.
    clock_ = clock ? std::move(clock) : std::make_shared<base::SteadyClock>();
}

bool FakeBackend::holdUntil(const base::Clock& clock, double time) {
    using namespace std::chrono;
    constexpr auto kCap = seconds(30);
    // A virtual clock tells no one when it moves: look again every few milliseconds.
    constexpr auto kLookAgain = milliseconds(2);
    // The limit is measured in real time, since the clock being waited on may never move.
    const auto giveUp = steady_clock::now() + kCap;
    std::unique_lock lock(mutex_);
    // The wait releases the mutex between looks, so other requests go on. `clock.now()` is called
    // with the mutex held, so a clock must not call back into the backend.
    while (!stopping_ && clock.now() < time && steady_clock::now() < giveUp)
        answered_.wait_for(lock, kLookAgain);
    // False means that `stop` or the time limit ended the hold; the request handler sends its
    // answer either way.
    return clock.now() >= time;
}

void FakeBackend::route(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[pathFor(path)] = std::move(handler);
}

// Gives a copy, so a wrapper can keep the old handler and then call `route` on the same path. Only
// the exact key is looked up: a "*" route is found by its own pattern, not by a path it would
// match.
FakeBackend::Handler FakeBackend::handlerFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = routes_.find(pathFor(path));
    return it == routes_.end() ? Handler() : it->second;
}

void FakeBackend::script(const std::string& path, FakeAnswer answer) {
    std::lock_guard lock(mutex_);
    standing_[pathFor(path)] = std::move(answer);
}

void FakeBackend::scriptOnce(const std::string& path, FakeAnswer answer) {
    std::lock_guard lock(mutex_);
    // Answers queue up and are used in the order they were added, one a request.
    once_[pathFor(path)].push_back(std::move(answer));
}

void FakeBackend::clearScripts() {
    std::lock_guard lock(mutex_);
    standing_.clear();
    once_.clear();
}

void FakeBackend::setFault(const std::string& path, FakeFault fault) {
    {
        std::lock_guard lock(mutex_);
        // No fault is stored as no entry, which is also what releases a request waiting in
        // `NoAnswer`.
        if (fault == FakeFault::None) {
            faults_.erase(pathFor(path));
        } else {
            faults_[pathFor(path)] = fault;
        }
    }
    faultChanged_.notify_all();
}

void FakeBackend::clearFaults() {
    {
        std::lock_guard lock(mutex_);
        faults_.clear();
    }
    faultChanged_.notify_all();
}

FakeFault FakeBackend::faultFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // `path` comes from a request and is already full. The match is exact, so a fault set on a "*"
    // pattern does not reach the pages under it.
    const auto it = faults_.find(path);
    return it == faults_.end() ? FakeFault::None : it->second;
}

void FakeBackend::sendWithFault(FakeFault fault, const FakeRequest& request, int peerPort,
                                const FakeAnswer& reply, httplib::Response& res) {
    constexpr const char* kJson = "application/json; charset=utf-8";
    switch (fault) {
        case FakeFault::None:
            break;
        case FakeFault::Refused:
            // `peerPort` picks out this client's connection, so other clients of the server keep
            // theirs.
            closeAcceptedConnections(peerPort);
            res.set_content_provider(1, kJson,
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        case FakeFault::ServerError: {
            const auto page = FakeAnswer::serverError();
            res.status = page.status;
            res.set_content(page.body, page.contentType.c_str());
            return;
        }
        case FakeFault::HtmlPage:
            res.status = 200;
            res.set_content("<!DOCTYPE html><html><body><p>维护中</p></body></html>",
                            "text/html; charset=utf-8");
            return;
        case FakeFault::EmptyBody:
            res.status = 200;
            res.set_content("", kJson);
            return;
        case FakeFault::NumbersAsText:
        case FakeFault::NullValues:
        case FakeFault::ArraysForObjects: {
            // Parsing without exceptions gives a discarded value for text that is not JSON; such a
            // body is sent unchanged.
            const auto parsed = base::Json::parse(reply.body, nullptr, false);
            res.set_content(
                parsed.is_discarded() ? reply.body : FakeAnswer::json(reshaped(parsed, fault)).body,
                kJson);
            return;
        }
        case FakeFault::CutBody: {
            // httplib calls the provider after this function has returned and `reply` is gone, so
            // the text is held by a shared pointer.
            const auto half =
                std::make_shared<std::string>(reply.body.substr(0, reply.body.size() / 2));
            // Promises one byte more than the whole body, so the answer is short even when the
            // body is empty. A body of 10 bytes promises 11 and sends 5.
            res.set_content_provider(reply.body.size() + 1, kJson,
                                     [half](size_t, size_t, httplib::DataSink& sink) {
                                         sink.write(half->data(), half->size());
                                         return false;
                                     });
            return;
        }
        case FakeFault::HugeBody: {
            constexpr std::size_t kTotal = 50u * 1024 * 1024;
            const auto chunk = std::make_shared<std::string>(64 * 1024, '9');
            res.status = 200;
            res.set_chunked_content_provider(
                kJson, [chunk](size_t offset, httplib::DataSink& sink) {
                    // `offset` counts the bytes sent so far. The 17-byte start is followed by 800
                    // chunks of 65,536 nines, which brings it to 52,428,817, past `kTotal`, and
                    // then by "}". The one chunk is reused, so the body is never in memory whole.
                    static constexpr std::string_view kStart = "{\"flag\":1,\"data\":";
                    if (offset == 0) return sink.write(kStart.data(), kStart.size());
                    if (offset >= kTotal) {
                        sink.write("}", 1);
                        sink.done();
                        return true;
                    }
                    return sink.write(chunk->data(), chunk->size());
                });
            return;
        }
        case FakeFault::NoAnswer: {
            std::unique_lock lock(mutex_);
            // Any change of the fault ends the wait, as does `stop`. The route was not run, so
            // what goes out then is the default answer: a 200 with an empty body.
            faultChanged_.wait(lock, [&] {
                const auto it = faults_.find(request.path);
                return stopping_ || it == faults_.end() || it->second != FakeFault::NoAnswer;
            });
            res.set_content(reply.body, reply.contentType.c_str());
            return;
        }
    }
}

FakeAnswer FakeBackend::answer(const FakeRequest& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Taking and removing happen under one lock, so two requests at once cannot get the same
        // one-time answer. A used-up queue stays in the map, hence the test for empty.
        if (auto it = once_.find(request.path); it != once_.end() && !it->second.empty()) {
            auto scripted = std::move(it->second.front());
            it->second.pop_front();
            return scripted;
        }
        if (auto it = standing_.find(request.path); it != standing_.end()) return it->second;
        if (auto it = routes_.find(request.path); it != routes_.end()) {
            handler = it->second;
        } else {
            // Pages that carry values in their path: the longest "prefix*" route that matches.
            std::size_t longest = 0;
            for (const auto& [path, h] : routes_) {
                if (path.empty() || path.back() != '*' || path.size() - 1 <= longest) continue;
                if (request.path.compare(0, path.size() - 1, path, 0, path.size() - 1) == 0) {
                    handler = h;
                    longest = path.size() - 1;
                }
            }
        }
    }
    if (!handler)
        return FakeAnswer::json({{"flag", 0}, {"error", "no such path: " + request.path}}, 404);
    return handler(request);  // outside the lock: a handler may read the backend's records
}

std::vector<FakeRequest> FakeBackend::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<FakeRequest> FakeBackend::requestsTo(const std::string& path) const {
    const auto full = pathFor(path);
    std::lock_guard lock(mutex_);
    std::vector<FakeRequest> out;
    for (const auto& r : requests_)
        if (r.path == full) out.push_back(r);
    return out;
}

std::optional<FakeRequest> FakeBackend::lastRequestTo(const std::string& path) const {
    auto all = requestsTo(path);
    if (all.empty()) return std::nullopt;
    return all.back();
}

std::size_t FakeBackend::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Counts since the last `clearRequests`, without going through the records.
    auto it = answeredCount_.find(pathFor(path));
    return it == answeredCount_.end() ? 0 : it->second;
}

void FakeBackend::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    answeredCount_.clear();
}

bool FakeBackend::waitForRequests(const std::string& path, std::size_t count,
                                  double timeoutSeconds) {
    const auto full = pathFor(path);
    std::unique_lock lock(mutex_);
    // The condition is tested before the first wait, so requests answered before the call count
    // too. `count` is a total since the last `clearRequests`, not a number of new requests.
    return answered_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
        auto it = answeredCount_.find(full);
        return it != answeredCount_.end() && it->second >= count;
    });
}

}  // namespace fake
