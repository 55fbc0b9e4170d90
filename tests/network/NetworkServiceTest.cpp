/*
 * Posts forms through the shared NetworkService to a scripted local backend and checks both what
 * arrives there and what the callbacks receive. The fixture wraps the two overloads of
 * postHTTPRequestWithURLString, facade with headers and a two-part failure, shortVariant with a
 * single failure text. Both turn the loop until a callback has run and hand back a Result. A test
 * scripts the backend first, then sends, then looks at the Result, the recorded request or the
 * log. The form text itself is tested first, without a server.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/base/Log.h"
#include "platform/base/NetworkActivity.h"
#include "src/network/NetworkService.h"
#include "tests/support/BackendTest.h"

namespace {

using base::Json;
using fake::FakeAnswer;

// Only &, =, + and % are escaped, since these would split a field or be decoded into something
// else. Spaces, slashes and Chinese text go through as they are. Fields keep the order in which
// they were written, as the first two cases show with the same pair swapped.
TEST(FormTextTest, FieldsInOrderWithTheFourBreakingCharactersEscaped) {
    struct Case {
        Json fields;
        std::string form;
    };
    const Case cases[] = {
        {Json{{"uid", 12}, {"or_id", "7"}}, "uid=12&or_id=7"},
        {Json{{"or_id", "7"}, {"uid", 12}}, "or_id=7&uid=12"},
        {Json{{"remark", ""}}, "remark="},
        {Json::object(), ""},
        {Json{{"lat", 30.5}, {"tip", 0}, {"neg", -3}}, "lat=30.5&tip=0&neg=-3"},
        {Json{{"nickname", "a&uid=5"}, {"uid", 3}}, "nickname=a%26uid%3D5&uid=3"},
        {Json{{"x", "1+1=2 100%"}}, "x=1%2B1%3D2 100%25"},
        {Json{{"saymore", "小明 带伞/?#"}}, "saymore=小明 带伞/?#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetworkService::paramsStringWithDictionary(c.fields), c.form);
}

struct NetworkServiceTest : test::BackendTest {
    // Holds what the callbacks delivered. The optionals tell a callback that passed a null answer
    // from one that never ran, and calls counts both outcomes together, so a request that reported
    // twice would show.
    struct Result {
        std::optional<Json> answer;
        std::optional<std::string> text;
        std::optional<NetworkError> error;
        int calls = 0;
    };

    Result facade(const std::string& path, const Json& fields = Json::object(),
                  const std::optional<Json>& headers = std::nullopt) {
        Result r;
        // The callbacks write into r by reference, so the loop has to turn until one of them ran
        // before r is returned.
        NetworkService::sharedService().postHTTPRequestWithURLString(
            backend.urlFor(path), fields, headers,
            [&](const Json& a) {
                ++r.calls;
                r.answer = a;
            },
            [&](const std::optional<std::string>& text, const std::optional<NetworkError>& error) {
                ++r.calls;
                r.text = text;
                r.error = error;
            });
        EXPECT_TRUE(waitFor([&] { return r.calls > 0; }));
        return r;
    }

    Result shortVariant(const std::string& url) {
        Result r;
        NetworkService::sharedService().postHTTPRequestWithURLString(
            url, Json{{"a", 1}},
            [&](const Json& a) {
                ++r.calls;
                r.answer = a;
            },
            [&](const std::string& text) {
                ++r.calls;
                r.text = text;
            });
        EXPECT_TRUE(waitFor([&] { return r.calls > 0; }));
        return r;
    }
};

// Unescaped, the nickname "a&uid=5" would reach the server as a nickname "a" and a second uid of
// 5. The count of four pairs shows that no value was split.
TEST_F(NetworkServiceTest, ValueWithFormCharactersArrivesAsOneField) {
    backend.script("e", FakeAnswer::json({{"flag", 1}}));
    facade("e",
           Json{{"uid", 3}, {"nickname", "a&uid=5"}, {"remark", "1+1=2 100%"}, {"city", "杭州市"}});
    const auto seen = backend.lastRequestTo("e");
    ASSERT_TRUE(seen);
    ASSERT_EQ(seen->pairs.size(), 4u);
    EXPECT_EQ(seen->field("uid"), "3");
    EXPECT_EQ(seen->field("nickname"), "a&uid=5");
    EXPECT_EQ(seen->field("remark"), "1+1=2 100%");
    EXPECT_EQ(seen->field("city"), "杭州市");
    EXPECT_NE(seen->body.find("杭州市"), std::string::npos);  // raw UTF-8 on the wire
}

TEST_F(NetworkServiceTest, FacadeVariantResults) {
    // Answers are scripted one at a time, right before the request that uses them, because the
    // same path has to answer differently in each step.
    backend.scriptOnce("e", FakeAnswer::json({{"flag", 1}}));
    auto ok = facade("e");
    EXPECT_EQ(ok.answer, Json({{"flag", 1}}));

    backend.scriptOnce("e", FakeAnswer::json(Json::array({1, 2})));
    EXPECT_EQ(facade("e").answer, Json::array({1, 2}));

    backend.scriptOnce("e", FakeAnswer::html("<html><body>Error</body></html>"));
    auto html = facade("e");
    // An HTML page with a good status still takes the success path, with a null answer. Callers
    // therefore have to check the answer's shape, not just that the success callback ran.
    ASSERT_TRUE(html.answer);
    EXPECT_TRUE(html.answer->is_null());

    backend.scriptOnce("e", FakeAnswer::raw("\"just text\"", "application/json"));
    EXPECT_TRUE(facade("e").answer->is_null());  // only a dictionary or a list counts

    // Nested far deeper than any answer: not JSON, and nothing crashes on it later.
    backend.scriptOnce("e", FakeAnswer::raw("{\"flag\":1,\"data\":" + std::string(200000, '[') +
                                                std::string(200000, ']') + "}",
                                            "application/json"));
    EXPECT_TRUE(facade("e").answer->is_null());

    // The body is a valid success answer, so the failure comes from the status 500 alone. It is
    // reported as a text without an error, whereas a dropped connection below gives an error
    // without a text.
    backend.scriptOnce("e", FakeAnswer::json({{"flag", 1}}, 500));
    auto status = facade("e");
    EXPECT_EQ(status.text, "服务器出现异常");
    EXPECT_FALSE(status.error);
    EXPECT_EQ(status.calls, 1);

    backend.scriptOnce("e", FakeAnswer::dropped());
    auto dropped = facade("e");
    EXPECT_FALSE(dropped.text);
    ASSERT_TRUE(dropped.error);
    EXPECT_EQ(dropped.error->kind, net::HttpResponse::Error::Connection);
}

// This overload has one failure text and no error value, so the wording alone separates a bad
// status from a server that cannot be reached. Unreadable content with a good status is again a
// success with null.
TEST_F(NetworkServiceTest, ShortVariantResults) {
    backend.scriptOnce("e", FakeAnswer::json({{"flag", 1}}, 500));
    EXPECT_EQ(shortVariant(backend.urlFor("e")).text, "获取数据失败请重试");
    backend.scriptOnce("e", FakeAnswer::html("<p>"));
    EXPECT_TRUE(shortVariant(backend.urlFor("e")).answer->is_null());
    // The address is taken while the backend still runs. After the stop nothing answers there,
    // which brings out the connection failure.
    const auto url = backend.urlFor("e");
    backend.stop();
    EXPECT_EQ(shortVariant(url).text, "未能连接到服务器。");
}

TEST_F(NetworkServiceTest, AnAnswerOverTheCapIsRefusedAsAServerFault) {
    // The padding is blank space inside an empty list, so the text remains valid JSON and only its
    // size can get it refused. The padding alone fills the cap, and the 20 characters around it
    // push the body over.
    const std::string huge =
        "{\"flag\":1,\"taxi\":[" + std::string(NetworkService::kMaxAnswerBytes, ' ') + "]}";
    backend.script("e", FakeAnswer::raw(huge, "application/json"));
    auto facadeResult = facade("e");
    EXPECT_EQ(facadeResult.text, "服务器出现异常");
    EXPECT_FALSE(facadeResult.error);
    EXPECT_FALSE(facadeResult.answer);
    auto shortResult = shortVariant(backend.urlFor("e"));
    EXPECT_EQ(shortResult.text, "获取数据失败请重试");
    EXPECT_FALSE(shortResult.answer);
}

// The sign-in answer as servers may format it: the login token and the SMS code reach no line
// of the log, whatever the spacing, escapes or nesting.
TEST_F(NetworkServiceTest, SecretFieldsOfAnAnswerReachNoLogLineHoweverItIsWritten) {
    // The same two secrets with line breaks and tabs around the colon, escaped letters in the
    // names, escaped characters in the values, capitals in the names, and nesting in lists and
    // objects. Searching the raw text for "token": would miss several of these, so hiding them
    // depends on the parsed answer.
    const std::string bodies[] = {
        R"({"flag":1,"token":"tok-A1b2C3d4","valcode":"80417"})",
        "{\"flag\":1,\"token\"\n\t:\n\"tok-A1b2C3d4\",\"valcode\"\t:\t80417}",
        R"({"flag":1,"\u0074oken":"tok-A1b2C3d4","val\u0063ode":"80417"})",
        R"({"flag":1,"token":"tok-A1b2\u0043\u0033d4","valcode":"\u0038\u00300417"})",
        R"({"flag":1,"data":{"user":[{"Token":"tok-A1b2C3d4"}],"VALCODE":{"v":"80417"}}})",
        R"({"flag":1,"list":[{"token":["tok-A1b2C3d4",{"x":1}]}],"valcode":[[80417]]})",
    };
    for (const auto& body : bodies) {
        // Forgets tokens learned from the body before, which would otherwise be masked here for
        // that reason alone.
        base::Log::clearSecrets();
        backend.scriptOnce("passenger_v_1_2/user/login", FakeAnswer::raw(body, "application/json"));
        const auto before = logLines().size();
        facade("passenger_v_1_2/user/login");
        const auto lines = logLines();
        // Requires at least one new log line for this request, since the search below would pass
        // on nothing.
        ASSERT_GT(lines.size(), before) << body;
        for (auto line = lines.begin() + static_cast<long>(before); line != lines.end(); ++line) {
            EXPECT_EQ(line->find("A1b2C3d4"), std::string::npos) << *line;
            EXPECT_EQ(line->find("80417"), std::string::npos) << *line;
        }
    }
    // A token at the top is known to the log from then on, in any later line.
    backend.scriptOnce("passenger_v_1_2/user/login",
                       FakeAnswer::raw(bodies[1], "application/json"));
    facade("passenger_v_1_2/user/login");
    base::log("later: tok-A1b2C3d4");
    EXPECT_FALSE(logContains("tok-A1b2C3d4"));
    // The log's list of secrets outlives the test, so it is emptied again.
    base::Log::clearSecrets();
}

// The name is sent as X-Extra and looked up in lower case, the form in which the backend keeps it.
// Without a headers argument the field is missing altogether, not empty.
TEST_F(NetworkServiceTest, HeaderFieldsOnlyWhenGiven) {
    backend.script("e", FakeAnswer::json({{"flag", 1}}));
    facade("e");
    EXPECT_EQ(backend.lastRequestTo("e")->headers.count("x-extra"), 0u);
    facade("e", Json::object(), Json{{"X-Extra", "1"}});
    EXPECT_EQ(backend.lastRequestTo("e")->headers.at("x-extra"), "1");
}

// The indicator is a plain switch and not a count of running requests. With two requests under
// way, the first to finish turns it off although the slow one is still waiting.
TEST_F(NetworkServiceTest, ActivityIndicatorGoesOffWhenTheFirstOfTwoFinishes) {
    // The slow answer is held until the test clock has moved on by 1, which happens only at
    // advance(1), so the fast one finishes first.
    backend.script("slow", FakeAnswer::json({{"flag", 1}}).heldUntil(clock->now() + 1));
    backend.script("fast", FakeAnswer::json({{"flag", 1}}));
    std::vector<bool> switches;
    base::NetworkActivity::setObserver([&](bool on) { switches.push_back(on); });
    int done = 0;
    auto count = [&](const Json&) { ++done; };
    auto fail = [&](const std::optional<std::string>&, const std::optional<NetworkError>&) {
        ++done;
    };
    NetworkService::sharedService().postHTTPRequestWithURLString(
        backend.urlFor("slow"), Json::object(), std::nullopt, count, fail);
    NetworkService::sharedService().postHTTPRequestWithURLString(
        backend.urlFor("fast"), Json::object(), std::nullopt, count, fail);
    EXPECT_TRUE(base::NetworkActivity::isVisible());
    ASSERT_TRUE(waitFor([&] { return done == 1; }));
    EXPECT_FALSE(base::NetworkActivity::isVisible());
    advance(1);
    ASSERT_TRUE(waitFor([&] { return done == 2; }));
    // The observer refers to the local vector and has to be removed before the vector goes away.
    base::NetworkActivity::setObserver(nullptr);
    // Two starts and two finishes give just two changes: the observer hears neither the second
    // start nor the second finish.
    EXPECT_EQ(switches, (std::vector<bool>{true, false}));
}

}  // namespace
