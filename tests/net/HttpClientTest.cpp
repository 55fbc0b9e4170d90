/*
 * Sends requests through the HTTP client to a scripted back-end and checks both ends: the request
 * as the back-end recorded it, and the status, body and error the caller received. A test scripts
 * an answer for a path, sends, and waits until the completion has stored its response in a local
 * variable; only then does it look at the recorded request. Asynchronous sends complete on the
 * main loop, so they need waitFor, whereas sendSync returns the response directly. The back-end,
 * clock and loop come from the base fixture, so a test that stops the back-end or swaps the main
 * loop changes them for its own remaining steps.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/net/HttpClient.h"
#include "tests/support/BackendTest.h"

namespace {

using fake::FakeAnswer;
using net::HttpClient;
using net::HttpRequest;
using net::HttpResponse;

// GoogleTest builds a new fixture object for each TEST_F, so no client object is carried from one
// test into the next.
struct HttpClientTest : test::BackendTest {
    HttpClient client;

    // Makes the asynchronous send blocking: the completion fills a local optional, and waitFor
    // polls it. The completion holds that local by reference, so it has to run before this method
    // returns.
    HttpResponse post(const std::string& path, std::string body, double timeout = 60) {
        std::optional<HttpResponse> answer;
        client.send(HttpRequest::post(backend.urlFor(path), std::move(body), timeout),
                    [&](HttpResponse r) { answer = std::move(r); });
        // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
        // void functions. After a failed wait the caller gets a default response instead of
        // reading an empty optional.
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer.value_or(HttpResponse{});
    }
};

TEST_F(HttpClientTest, PostsTheBodyAndDeliversStatusAndBytesOnTheMainLoop) {
    // The length is passed explicitly because the body holds a zero byte: 10 characters of JSON,
    // the zero and the x make 12. Without it the string would end at the zero, and a client that
    // cut bodies there would still pass.
    backend.script("e", FakeAnswer::raw(std::string("{\"flag\":1}\0x", 12), "application/json"));
    const auto mainThread = std::this_thread::get_id();
    std::optional<HttpResponse> answer;
    std::thread::id calledOn;
    client.send(HttpRequest::post(backend.urlFor("e"), "uid=12&or_id=7"), [&](HttpResponse r) {
        calledOn = std::this_thread::get_id();
        answer = std::move(r);
    });
    EXPECT_FALSE(answer);  // never inside send()
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_EQ(answer->error, HttpResponse::Error::None);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, std::string("{\"flag\":1}\0x", 12));
    const auto seen = backend.lastRequestTo("e");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->body, "uid=12&or_id=7");
    EXPECT_EQ(seen->headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen->headers.at("cache-control"), "no-cache");
    // With an Expect: 100-continue field a client may hold the body back until an interim answer
    // arrives, so the field must be absent.
    EXPECT_EQ(seen->headers.count("expect"), 0u);
}

// Error and status are separate results. Once a complete HTTP answer has arrived the error is
// None, even for 404 or 500, and judging the status is left to the caller; a dropped or late
// answer has an error and status 0.
TEST_F(HttpClientTest, FailuresAreToldApart) {
    struct Case {
        const char* what;
        FakeAnswer answer;
        double timeout;
        HttpResponse::Error error;
        long status;
    };
    // In the last row the answer comes after 1.0 s against a limit of 0.2 s, so the time-out wins.
    // The other rows allow 60 s, so that their result cannot come from the limit.
    const Case cases[] = {
        {"status 500", FakeAnswer::serverError(500), 60, HttpResponse::Error::None, 500},
        {"status 404 with JSON", FakeAnswer::json({{"flag", 1}}, 404), 60,
         HttpResponse::Error::None, 404},
        {"dropped mid-answer", FakeAnswer::dropped(), 60, HttpResponse::Error::Connection, 0},
        {"too slow", FakeAnswer::json({{"flag", 1}}).after(1.0), 0.2, HttpResponse::Error::Timeout,
         0},
    };
    for (const auto& c : cases) {
        // All rows share one path and one client, so each also shows that the client still works
        // after the outcome of the row before.
        backend.scriptOnce("e", c.answer);
        const auto r = post("e", "", c.timeout);
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        // Compares two conditions rather than a fixed value: an error text must be present exactly
        // when the response counts as a transport error.
        EXPECT_EQ(r.isTransportError(), !r.errorText.empty()) << c.what;
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectionError) {
    // The address is taken while the back-end still runs. After stop() nothing answers there, so
    // the failure lies in connecting, unlike the dropped case above, where a connection had been
    // made.
    const auto url = backend.urlFor("e");
    backend.stop();
    std::optional<HttpResponse> answer;
    client.send(HttpRequest::post(url, "a=1"), [&](HttpResponse r) { answer = std::move(r); });
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->error, HttpResponse::Error::Connection);
    EXPECT_FALSE(answer->errorText.empty());
}

TEST_F(HttpClientTest, SequentialRequestsReuseOneConnection) {
    // post() waits for each answer before the next request starts, so the connection is idle again
    // each time. Overlapping requests could rightly need more than one.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(post("passenger_v_1_2/order/budget", "distance=1000").status, 200);
    EXPECT_EQ(client.connectionsOpened(), 1);
}

// One handle serves these one after another: what one request set (a header field, a size cap,
// following redirects, a method, a short time-out) must not stay for the next.
TEST_F(HttpClientTest, ARequestKeepsNothingOfThePreviousOneOnTheSameHandle) {
    // 300 bytes lie above the cap of 100 in the capped GET and below the cap of 1000 in the
    // redirected one, so the same answer fails the first and passes the second.
    backend.script("e", FakeAnswer::raw(std::string(300, 'x'), "text/plain"));
    // The delay of 0.5 s lies between the two limits used below, 0.2 s and 5 s.
    backend.script("slow", FakeAnswer::raw("late", "text/plain").after(0.5));
    backend.script("/moved", FakeAnswer::redirect(backend.urlFor("e")));
    auto withHeader = HttpRequest::post(backend.urlFor("e"), "a=1");
    withHeader.headers = {{"X-Probe", "1"}};
    struct Step {
        const char* what;
        HttpRequest request;
        HttpResponse::Error error;
        long status;
        const char* path;  // the request the back-end saw, or none
        bool probe;        // whether it carried X-Probe
    };
    // The rows form pairs: the first of each sets something and the second must not show it. Their
    // order is therefore part of the test, and a new row belongs after a complete pair.
    const Step steps[] = {
        {"own header field", withHeader, HttpResponse::Error::None, 200, "e", true},
        {"none after it", HttpRequest::post(backend.urlFor("e"), "a=2"), HttpResponse::Error::None,
         200, "e", false},
        {"capped GET", HttpRequest::get(backend.urlFor("e"), 5, 100), HttpResponse::Error::TooLarge,
         0, nullptr, false},
        {"no cap after it", HttpRequest::post(backend.urlFor("e"), "a=3"),
         HttpResponse::Error::None, 200, "e", false},
        {"GET following a redirect", HttpRequest::get(backend.urlFor("/moved"), 5, 1000),
         HttpResponse::Error::None, 200, "e", false},
        {"POST not following it", HttpRequest::post(backend.urlFor("/moved"), "a=4"),
         HttpResponse::Error::None, 302, "/moved", false},
        {"short time-out", HttpRequest::post(backend.urlFor("slow"), "a=5", 0.2),
         HttpResponse::Error::Timeout, 0, nullptr, false},
        {"long one after it", HttpRequest::post(backend.urlFor("slow"), "a=6", 5),
         HttpResponse::Error::None, 200, "slow", false},
    };
    for (const auto& step : steps) {
        std::optional<HttpResponse> answer;
        // The next step is sent only after this answer has arrived, which keeps the requests one
        // after another on the same handle.
        client.send(step.request, [&](HttpResponse r) { answer = std::move(r); });
        ASSERT_TRUE(waitFor([&] { return answer.has_value(); })) << step.what;
        EXPECT_EQ(answer->error, step.error) << step.what;
        EXPECT_EQ(answer->status, step.status) << step.what;
        // A row that expects status 200 must name a path, since a null one cannot be made into a
        // string here. The slow path answers "late", 4 bytes; the others end at the 300-byte body.
        if (step.status == 200) {
            EXPECT_EQ(answer->body.size(), std::string(step.path) == "slow" ? 4u : 300u)
                << step.what;
        }
        if (!step.path) continue;
        // For the redirected GET this looks at the target of the redirect. The bodies a=1 to a=6
        // differ, so a record left by an earlier POST cannot pass for the current one.
        const auto seen = backend.lastRequestTo(step.path);
        ASSERT_TRUE(seen) << step.what;
        EXPECT_EQ(seen->method, step.request.method) << step.what;
        EXPECT_EQ(seen->body, step.request.body) << step.what;
        EXPECT_EQ(seen->headers.count("x-probe"), step.probe ? 1u : 0u) << step.what;
        EXPECT_EQ(seen->headers.at("cache-control"), "no-cache") << step.what;
    }
}

TEST_F(HttpClientTest, RequestsSentTogetherEachGetTheirOwnSingleCompletion) {
    // The answer is held until the test clock has moved on by one second, which advance(1) does
    // below. The order of the two answers thus does not depend on the speed of the machine.
    backend.script("slow", FakeAnswer::json({{"which", "slow"}}).heldUntil(clock->now() + 1));
    backend.script("fast", FakeAnswer::json({{"which", "fast"}}));
    std::vector<std::string> order;
    int calls = 0;
    client.send(HttpRequest::post(backend.urlFor("slow"), ""), [&](HttpResponse r) {
        ++calls;
        order.push_back(r.body);
    });
    client.send(HttpRequest::post(backend.urlFor("fast"), ""), [&](HttpResponse r) {
        ++calls;
        order.push_back(r.body);
    });
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    EXPECT_EQ(client.inFlight(), 1);
    advance(1);
    // Waits for the in-flight count and not for calls == 2, so that a completion run twice shows
    // up as a wrong number of calls afterwards.
    ASSERT_TRUE(waitFor([&] { return client.inFlight() == 0; }));
    EXPECT_EQ(calls, 2);  // no second call of either
    EXPECT_EQ(order, (std::vector<std::string>{R"({"which":"fast"})", R"({"which":"slow"})"}));
}

TEST_F(HttpClientTest, ARequestIsInFlightOnItsLoopUntilItsCompletionRan) {
    backend.script("e", FakeAnswer::json({{"flag", 1}}));
    int answered = 0;
    // A completion that sends again keeps the count up until the second one ran too.
    client.send(HttpRequest::post(backend.urlFor("e"), ""), [&](HttpResponse) {
        ++answered;
        client.send(HttpRequest::post(backend.urlFor("e"), ""), [&](HttpResponse) { ++answered; });
    });
    EXPECT_EQ(client.inFlight(), 1);
    // If the first request left the count before its completion had sent the second, the count
    // could touch 0 early and the wait would end with answered at 1.
    ASSERT_TRUE(waitFor([&] { return client.inFlight() == 0; }));
    EXPECT_EQ(answered, 2);

    // A request whose loop no longer turns (a test that ended) is not counted on the next one.
    backend.script("slow", FakeAnswer::json({{"flag", 1}}).heldUntil(clock->now() + 1));
    client.send(HttpRequest::post(backend.urlFor("slow"), ""), [](HttpResponse) {});
    // The new loop shares the clock but has no requests of its own. Making it the main loop
    // changes what inFlight() counts; putting the old one back shows 1 again, so the slow request
    // was still pending all along.
    auto next = std::make_shared<base::RunLoop>(clock);
    base::RunLoop::setMain(next);
    EXPECT_EQ(client.inFlight(), 0);
    base::RunLoop::setMain(loop);
    EXPECT_EQ(client.inFlight(), 1);
    advance(1);
    ASSERT_TRUE(waitFor([&] { return client.inFlight() == 0; }));
}

TEST_F(HttpClientTest, GetAcceptsOnlyHttpAndHttpsAndCapsTheSize) {
    const auto image =
        client.sendSync(HttpRequest::get(backend.urlFor("/images/launch.png"), 5, 1 << 20));
    EXPECT_EQ(image.status, 200);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(image.body.substr(1, 3), "PNG");

    const auto capped =
        client.sendSync(HttpRequest::get(backend.urlFor("/images/launch.png"), 5, 100));
    EXPECT_EQ(capped.error, HttpResponse::Error::TooLarge);
    // An answer over the cap hands over no partial body, so a caller cannot mistake the first 100
    // bytes for the image.
    EXPECT_TRUE(capped.body.empty());

    // The last entry has no scheme at all and is refused in the same way as a foreign one.
    for (const char* url :
         {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "/images/launch.png"}) {
        const auto refused = client.sendSync(HttpRequest::get(url, 5, 1000));
        EXPECT_EQ(refused.error, HttpResponse::Error::UnsupportedScheme) << url;
    }

    // A redirect is followed, but never away from http.
    backend.script("/moved", FakeAnswer::redirect(backend.urlFor("/images/launch.png")));
    EXPECT_EQ(client.sendSync(HttpRequest::get(backend.urlFor("/moved"), 5, 1 << 20)).body,
              image.body);
    // The first address is http and passes, so the refusal has to come from checking the
    // redirect's target as well.
    backend.script("/to-file", FakeAnswer::redirect("file:///etc/passwd"));
    const auto away = client.sendSync(HttpRequest::get(backend.urlFor("/to-file"), 5, 1 << 20));
    EXPECT_EQ(away.error, HttpResponse::Error::UnsupportedScheme);
}

TEST_F(HttpClientTest, SynchronousPostHonoursItsTimeout) {
    backend.script("slow", FakeAnswer::json({{"flag", 1}}).after(1.0));
    const auto slow = client.sendSync(HttpRequest::post(backend.urlFor("slow"), "x=1", 0.2));
    EXPECT_EQ(slow.error, HttpResponse::Error::Timeout);
    // Sent on the client that has just timed out: the earlier limit must not spoil the next
    // synchronous request.
    const auto ok =
        client.sendSync(HttpRequest::post(backend.urlFor("passenger_v_1_3/order/tip"), "tip=5", 5));
    EXPECT_EQ(ok.status, 200) << ok.body;
    EXPECT_EQ(base::Json::parse(ok.body)["flag"], 1);
}

TEST_F(HttpClientTest, AsyncRequestWithABadSchemeStillCompletesOnce) {
    int calls = 0;
    HttpResponse got;
    client.send(HttpRequest::post("file:///etc/passwd", ""), [&](HttpResponse r) {
        ++calls;
        got = r;
    });
    // A refused address still reports through the completion, so callers need no second path for
    // requests that could not start.
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    EXPECT_EQ(got.error, HttpResponse::Error::UnsupportedScheme);
}

}  // namespace
