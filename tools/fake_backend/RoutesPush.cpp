/*
 * Acts as a push service over long polling. Registering creates an empty queue under a new id;
 * sending copies a message into one queue or all of them and wakes the waiting polls. A poll first
 * drops what the client confirms through "after", then waits up to kHold for a message and returns
 * what is queued without removing it, so an unconfirmed message is delivered again. The handlers
 * share one PushState behind its mutex, and the send functions at the end go through the send
 * handler rather than touching that state.
 */
#include "tools/fake_backend/RoutesPush.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

#include "tools/fake_backend/DefaultRoutes.h"
#include "tools/fake_backend/FakeBackend.h"

namespace fake {

namespace {

using base::Json;

// A poll is held this long at most, so that stopping the back-end never waits for long.
constexpr auto kHold = std::chrono::seconds(1);
constexpr std::size_t kQueueLimit = 100;
constexpr const char* kSendPath = "/push/send";

struct PushState {
    std::mutex mutex;
    std::condition_variable arrived;
    long long nextMessage = 1;
    long long nextClient = 1;
    std::map<std::string, std::deque<Json>> queues;  // by registration id

    // An empty `rid` means every registered client. Ids rise across all queues, and the copies of
    // one message share an id. A client that registers later does not get earlier messages, and an
    // unknown `rid` queues nothing.
    void queue(const Json& message, const std::string& rid) {
        std::lock_guard lock(mutex);
        Json entry = message;
        entry["id"] = nextMessage++;
        for (auto& [id, queue] : queues) {
            if (!rid.empty() && id != rid) continue;
            queue.push_back(entry);
            // The 101st message pushes out the oldest, even if it was never delivered.
            if (queue.size() > kQueueLimit) queue.pop_front();
        }
        // All clients wait on the same condition, so waking just one could pick a poll whose queue
        // is still empty.
        arrived.notify_all();
    }
};

Json driverMessage(const Json& driver) {
    return {{"content", "司机信息-->乘客"}, {"extras", {{"date", driver}}}};
}

Json fareMessage(const std::string& sum) {
    return {{"content", "路程金额-->乘客"}, {"extras", {{"data", {{"sum", sum}}}}}};
}

// A missing or malformed "after" counts as 0, which confirms nothing because ids start at 1.
long long afterOf(const FakeRequest& r) {
    try {
        return std::stoll(r.field("after"));
    } catch (...) {
        return 0;
    }
}

}  // namespace

void installPushRoutes(FakeBackend& backend) {
    auto state = std::make_shared<PushState>();

    backend.route("/push/register", [state](const FakeRequest&) {
        std::lock_guard lock(state->mutex);
        char id[32];
        std::snprintf(id, sizeof id, "1a0018970a%06llx", state->nextClient++);
        // Indexing creates the empty queue, and that is what makes the id known to polls and
        // sends.
        state->queues[id];
        return FakeAnswer::json({{"registrationId", id}});
    });

    backend.route("/push/messages", [state](const FakeRequest& r) {
        const std::string rid = r.field("rid");
        const long long after = afterOf(r);
        std::unique_lock lock(state->mutex);
        auto it = state->queues.find(rid);
        if (it == state->queues.end())
            return FakeAnswer::json({{"error", "unknown registration id"}}, 404);
        // This reference stays valid while the wait below releases the lock: inserting into a
        // std::map moves no elements, and no queue is ever erased.
        auto& queue = it->second;
        // Messages up to `after` were delivered: the client has them.
        while (!queue.empty() && queue.front()["id"].get<long long>() <= after) queue.pop_front();
        // The predicate sends the poll back to waiting when the message was for another client. On
        // timeout the answer is an empty list, not an error.
        state->arrived.wait_for(lock, kHold, [&] { return !queue.empty(); });
        Json messages = Json::array();
        for (const auto& message : queue) messages.push_back(message);
        return FakeAnswer::json({{"messages", messages}});
    });

    backend.route(kSendPath, [state](const FakeRequest& r) {
        // Parsing without exceptions turns a bad body into a discarded value, which fails the
        // is_object() test below unless "kind" replaces it with a ready-made message.
        Json message = Json::parse(r.body, nullptr, false);
        const std::string kind = r.field("kind");
        if (kind == "driver") {
            message = driverMessage({{"phone", "13900000000"},
                                     {"name", "王师傅"},
                                     {"license_plate", "京A12345"},
                                     {"type", 1},
                                     {"haopin", 4},
                                     {"oc", 128}});
        } else if (kind == "fare") {
            message = fareMessage(r.has("sum") ? r.field("sum") : "23.50");
        }
        if (!message.is_object() || !message.contains("content") || !message["content"].is_string())
            return FakeAnswer::json({{"flag", 0}, {"error", "content missing"}}, 400);
        // A "rid" in the body wins over the request field. It is erased afterwards so that the
        // client does not receive it as part of the message.
        const std::string rid = message.contains("rid") && message["rid"].is_string()
                                    ? message["rid"].get<std::string>()
                                    : r.field("rid");
        message.erase("rid");
        if (!message.contains("extras") || !message["extras"].is_object())
            message["extras"] = Json::object();
        state->queue(message, rid);
        return FakeAnswer::json({{"flag", 1}});
    });
}

// Calls the handler directly, so the message is queued by the time this returns. Without installed
// push routes it does nothing, and the handler's answer is ignored.
void sendPushMessage(FakeBackend& backend, const std::string& content, const base::Json& extras) {
    const auto send = backend.handlerFor(kSendPath);
    if (!send) return;
    FakeRequest request;
    request.method = "POST";
    request.path = kSendPath;
    request.body = Json{{"content", content}, {"extras", extras}}.dump();
    send(request);
}

// Shares driverMessage with the "driver" kind of the send route, so both produce the same message
// shape.
void sendDriverAcceptedPush(FakeBackend& backend, const base::Json& driver) {
    const Json message = driverMessage(driver);
    sendPushMessage(backend, message["content"].get<std::string>(), message["extras"]);
}

void sendFareUpdatePush(FakeBackend& backend, const std::string& sum) {
    const Json message = fareMessage(sum);
    sendPushMessage(backend, message["content"].get<std::string>(), message["extras"]);
}

}  // namespace fake
