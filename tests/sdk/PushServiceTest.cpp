// The sandbox push client against the fake back-end's push service, over loopback HTTP.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/sdk/PushSandboxClient.h"
#include "tools/fake_backend/FakeBackend.h"
#include "tools/fake_backend/RoutesPush.h"

namespace {

// The back-end is a member while the clients are locals of the tests, so a client is gone before
// the server it polls is destroyed.
class PushServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base::RunLoop::setMain(
            std::make_shared<base::RunLoop>(std::make_shared<base::VirtualClock>()));
        ASSERT_TRUE(backend.start());
        // Keeps the userInfo of each push message posted to the notification centre; the tests
        // read messages from there, not from the client.
        observation = base::NotificationCenter::defaultCenter().observe(
            sdk::PushClient::kNetworkDidReceiveMessageNotification,
            [this](const base::Notification& n) { received.push_back(n.userInfo); });
    }
    void TearDown() override { base::RunLoop::setMain(nullptr); }

    // Turns the main loop while waiting. Merely sleeping would not do, since messages reach the
    // observer through that loop.
    bool waitFor(const std::function<bool()>& done) {
        return base::RunLoop::main().runUntil(done, 10);
    }

    fake::FakeBackend backend;
    base::NotificationCenter::Observation observation;
    std::vector<base::Json> received;
};

TEST_F(PushServiceTest, RegistersAndDeliversTheTwoMessagesTheAppKnows) {
    sdk::PushSandboxClient client(backend.urlFor("/push"));
    EXPECT_EQ(client.registrationID(), "");
    client.registerForRemoteNotificationTypes(7, nullptr);
    client.setupWithOption(base::Json::object());
    ASSERT_TRUE(waitFor([&] { return !client.registrationID().empty(); }));
    // Makes sure the client is already polling when the messages are sent.
    ASSERT_TRUE(backend.waitForRequests("/push/messages", 1));

    fake::sendDriverAcceptedPush(backend, {{"name", "王师傅"}, {"phone", "13900000000"}});
    fake::sendFareUpdatePush(backend, "23.50");
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0]["content"], "司机信息-->乘客");
    // The driver message nests its fields under "date", the fare message below under "data". The
    // two keys really differ, so don't unify them.
    EXPECT_EQ(received[0]["extras"]["date"]["name"], "王师傅");
    EXPECT_EQ(received[1]["content"], "路程金额-->乘客");
    EXPECT_EQ(received[1]["extras"]["data"]["sum"], "23.50");

    // Each message comes once, however many polls follow.
    const auto polls = backend.requestCount("/push/messages");
    // Two more requests, because the second goes out only once the first has been answered. That
    // leaves at least one complete poll in which a message could have come twice.
    ASSERT_TRUE(backend.waitForRequests("/push/messages", polls + 2));
    // Delivers anything still queued, so a repeated message would be counted below.
    base::RunLoop::main().runPending();
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(PushServiceTest, ADeeplyNestedAnswerIsDroppedAndPollingGoesOn) {
    // A message whose extras nest 200,000 levels deep: handing such a value on would overflow
    // the stack of whoever copies or prints it.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    backend.scriptOnce("/push/messages",
                       fake::FakeAnswer::raw(R"({"messages":[{"id":1,"content":"路程金额-->乘客",)"
                                             R"("extras":)" +
                                                 deep + "}]}",
                                             "application/json"));
    sdk::PushSandboxClient client(backend.urlFor("/push"));
    client.setupWithOption(base::Json::object());
    ASSERT_TRUE(backend.waitForRequests("/push/messages", 2));  // past the nested answer
    fake::sendFareUpdatePush(backend, "8.00");
    // The nested message was served first, so if it had been passed on, it would be the one at
    // index 0.
    ASSERT_TRUE(waitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0]["extras"]["data"]["sum"], "8.00");
}

TEST_F(PushServiceTest, DroppingTheClientDuringALongPollDoesNotWaitForIt) {
    // Held by pointer so that the destructor can be run, and timed, at a chosen moment.
    auto client = std::make_unique<sdk::PushSandboxClient>(backend.urlFor("/push"));
    client->setupWithOption(nullptr);
    // Waits until the poll has reached the server, so that the client is dropped in the middle of
    // it.
    ASSERT_TRUE(backend.waitForRequests("/push/messages", 1));
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// The pauses the client asks for, seen from its own thread; the client's thread ends after
// `count` of them.
struct PauseRecorder {
    explicit PauseRecorder(std::size_t count) : count(count) {}
    // Stands in for the client's waiting: it notes the length and returns at once, so back-offs of
    // a minute cost no time. With a count of 5 it returns true four times and then false, which
    // ends the client's thread. The function refers to this recorder, so declare the recorder
    // before the client.
    sdk::PushSandboxClient::Pause pause() {
        return [this](double seconds) {
            std::lock_guard lock(mutex);
            pauses.push_back(seconds);
            base::RunLoop::main().post([] {});  // wakes the test's wait
            return pauses.size() < count;
        };
    }
    // Returns a copy made under the lock, as the client's thread may be adding to the list
    // meanwhile.
    std::vector<double> taken() {
        std::lock_guard lock(mutex);
        return pauses;
    }
    const std::size_t count;
    std::mutex mutex;
    std::vector<double> pauses;
};

TEST_F(PushServiceTest, AServiceThatAnswersAtOnceIsStillPolledWithPauses) {
    // script() answers each request to the path this way, whereas scriptOnce() serves a single
    // one.
    backend.script("/push/messages", fake::FakeAnswer::json({{"messages", base::Json::array()}}));
    PauseRecorder recorder(5);
    sdk::PushSandboxClient client(backend.urlFor("/push"), recorder.pause());
    client.setupWithOption(nullptr);
    ASSERT_TRUE(waitFor([&] { return recorder.taken().size() == 5; }));
    EXPECT_EQ(recorder.taken(), std::vector<double>(5, sdk::PushSandboxClient::kPollPauseSeconds));
    // As many polls as pauses: each poll is followed by one pause, and after the refused fifth
    // pause no further poll goes out.
    EXPECT_EQ(backend.requestCount("/push/messages"), 5u);
}

TEST_F(PushServiceTest, FailuresBackOffUpToAMinuteWithOneLogLinePerKind) {
    // The sink may be called from the client's thread while the test runs on its own, so both
    // sides take this lock.
    std::mutex linesMutex;
    std::vector<std::string> lines;
    base::Log::setSink([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    // Registration fails four times (two kinds), then polls fail three times.
    backend.scriptOnce("/push/register", fake::FakeAnswer::serverError());
    backend.scriptOnce("/push/register", fake::FakeAnswer::serverError());
    backend.scriptOnce("/push/register", fake::FakeAnswer::html("<p>busy</p>"));
    backend.scriptOnce("/push/register", fake::FakeAnswer::html("<p>busy</p>"));
    for (int i = 0; i < 3; ++i)
        backend.scriptOnce("/push/messages", fake::FakeAnswer::serverError(502));
    backend.script("/push/messages", fake::FakeAnswer::json({{"messages", base::Json::array()}}));
    // Four failed registrations, three failed polls and two good polls make nine pauses.
    PauseRecorder recorder(9);
    sdk::PushSandboxClient client(backend.urlFor("/push"), recorder.pause());
    client.setupWithOption(nullptr);
    ASSERT_TRUE(waitFor([&] { return recorder.taken().size() == 9; }));
    // The pause starts at 2 and doubles with each failure in a row, whatever its kind: the page
    // after the status 500 continues with 8. A successful registration adds no pause and starts
    // the count afresh, so the polls begin at 2 again. The two good polls take the normal pause of
    // 1.
    EXPECT_EQ(recorder.taken(), (std::vector<double>{2, 4, 8, 16, 2, 4, 8, 1, 1}));
    // Detached before the lines are read, and before the locals it refers to go out of scope.
    base::Log::setSink(nullptr);
    std::lock_guard lock(linesMutex);
    // Registration failed with a status, then with a page; a poll failed; it answered again
    // (after registering and after polling).
    ASSERT_EQ(lines.size(), 5u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("registration failed: status 500"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("registration failed: an answer that is not"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[3].find("poll failed: status 502"), std::string::npos) << lines[3];
}

TEST_F(PushServiceTest, TheBackOffStopsGrowingAtAMinute) {
    // Registration never succeeds here, so nothing resets the back-off.
    backend.script("/push/register", fake::FakeAnswer::serverError());
    PauseRecorder recorder(8);
    sdk::PushSandboxClient client(backend.urlFor("/push"), recorder.pause());
    client.setupWithOption(nullptr);
    ASSERT_TRUE(waitFor([&] { return recorder.taken().size() == 8; }));
    // After 32 the next doubling would give 64, which is cut to 60 and stays there.
    EXPECT_EQ(recorder.taken(), (std::vector<double>{2, 4, 8, 16, 32, 60, 60, 60}));
}

TEST_F(PushServiceTest, WithoutAnEndpointTheClientStaysQuiet) {
    sdk::PushSandboxClient client("");
    client.setupWithOption(nullptr);
    EXPECT_EQ(client.registrationID(), "");
    // The server is running, so an empty list means the client sent nothing, not that nobody was
    // listening.
    EXPECT_TRUE(backend.requests().empty());
}

}  // namespace
