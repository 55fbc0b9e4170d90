/*
 * Tests the fake backend that other tests talk to, so that a failure there is not mistaken for one
 * in the app. The first tests call its parts directly: the form decoder, the path rule and the
 * generator of nearby cars. The later ones send real requests through the shared HTTP client and
 * check scripted answers, recorded requests, the built-in answers and the faults that can be put
 * on a path. Scripts and faults are separate settings: a script replaces the answer of a path, and
 * a fault spoils whatever that path would answer.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/net/HttpClient.h"
#include "platform/sdk/MapProjection.h"
#include "tests/support/BackendTest.h"
#include "tools/fake_backend/FormDecoder.h"
#include "tools/fake_backend/RoutesHome.h"
#include "tools/fake_backend/RoutesWebPages.h"

namespace {

using fake::FakeAnswer;
using fake::FakeBackend;
using fake::FakeFault;
using net::HttpRequest;

TEST(FormDecoderTest, DecodesEscapesAndKeepsRawUtf8) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(fake::FormDecoder::decode("uid=12&or_id=7"), (Pairs{{"uid", "12"}, {"or_id", "7"}}));
    // Fields are split before escapes are decoded. The escaped "&" and "=" therefore end up inside
    // the nickname and do not start a field named uid.
    EXPECT_EQ(fake::FormDecoder::decode("nickname=a%26uid%3D5&x=1%2B1%25"),
              (Pairs{{"nickname", "a&uid=5"}, {"x", "1+1%"}}));
    // A name without "=" counts as a field with an empty value, the same as one with nothing after
    // the "=".
    EXPECT_EQ(fake::FormDecoder::decode("name=小明&empty=&flag"),
              (Pairs{{"name", "小明"}, {"empty", ""}, {"flag", ""}}));
    EXPECT_EQ(fake::FormDecoder::decode(""), Pairs{});
    // Broken escapes are kept as they stand: "%zz" has no hex digits and "%4" is cut short.
    EXPECT_EQ(fake::FormDecoder::decode("bad=%zz%4"), (Pairs{{"bad", "%zz%4"}}));
}

TEST(FakeBackendPathTest, EndpointPathsLieUnderTheApiPrefix) {
    // A relative endpoint gets the API prefix, while a path that starts with a slash is taken as
    // it is.
    EXPECT_EQ(FakeBackend::pathFor("passenger_v_1_2/user/login"),
              "/xxx/index.php/passenger_v_1_2/user/login");
    EXPECT_EQ(FakeBackend::pathFor("/images/launch.png"), "/images/launch.png");
}

// Reads the coordinates from texts, the form in which the answer carries them. A coordinate that
// is a JSON number or not numeric throws and fails the test.
std::vector<sdk::MapCoordinate> carsOfKind(const base::Json& answer, const char* kind) {
    std::vector<sdk::MapCoordinate> cars;
    for (const auto& car : answer[kind])
        cars.push_back({std::stod(car["latitude"].get<std::string>()),
                        std::stod(car["longitude"].get<std::string>())});
    return cars;
}

TEST(FakeBackendCarsTest, EveryKindHasSeveralCarsOnTheHomeMapAtItsClosestZoom) {
    // The home map is 375 x 539 points with the pin near its middle; at zoom 17 that is a few
    // hundred metres across.
    constexpr double kZoom = 17, kHalfWidth = 180, kHalfHeight = 230;
    // The pins cover both hemispheres, a high latitude and a spot where both signs change, since
    // cars placed on a grid could go wrong at any of these.
    const sdk::MapCoordinate pins[] = {
        {30.5812, 114.2978},  // the sandbox position
        {30.58, 114.30},      // a corner of the grid's cells
        {-33.8688, 151.2093}, {40.7128, -74.0060}, {0.0005, -0.0005}, {59.9139, 10.7522},
    };
    for (const auto& pin : pins) {
        const auto answer = fake::RoutesHome::nearbyCars(pin.latitude, pin.longitude, 7);
        // Pin and cars are projected at the same zoom, so differences between world points are
        // distances on the screen.
        const sdk::MapPoint centre = sdk::MapProjection::toWorld(pin, kZoom);
        for (const char* kind : {"taxi", "zhuan", "daijia"}) {
            int shown = 0;
            for (const auto& car : carsOfKind(answer, kind)) {
                EXPECT_LE(sdk::MapProjection::distanceMetres(pin, car),
                          fake::RoutesHome::kRadiusMetres);
                const sdk::MapPoint at = sdk::MapProjection::toWorld(car, kZoom);
                // A car counts only if it lies within 180 points sideways and 230 points up or
                // down: one at 100 and 240 is inside the radius but not on the map.
                if (std::abs(at.x - centre.x) <= kHalfWidth &&
                    std::abs(at.y - centre.y) <= kHalfHeight)
                    ++shown;
            }
            EXPECT_GE(shown, 3) << kind << " at " << pin.latitude << ", " << pin.longitude;
        }
    }
}

TEST(FakeBackendCarsTest, CarsMoveALittleFromOnePollToTheNext) {
    const sdk::MapCoordinate pin{30.5812, 114.2978};
    // The last argument is the poll step. Steps 3 and 4 with the same pin stand for two polls in a
    // row.
    const auto before = fake::RoutesHome::nearbyCars(pin.latitude, pin.longitude, 3);
    const auto after = fake::RoutesHome::nearbyCars(pin.latitude, pin.longitude, 4);
    EXPECT_NE(before, after);
    for (const char* kind : {"taxi", "zhuan", "daijia"}) {
        const auto earlier = carsOfKind(before, kind);
        // Every car near the pin has one of the earlier poll close by: none jumps across the
        // map (farther out, a car may just have come into a radius).
        for (const auto& car : carsOfKind(after, kind)) {
            // Cars in the outer 100 metres of the near radius are left out, because one of them
            // may have no counterpart in the earlier poll.
            if (sdk::MapProjection::distanceMetres(pin, car) >
                fake::RoutesHome::kNearRadiusMetres - 100)
                continue;
            // Starts far above any real distance, so a kind with no earlier cars fails the check
            // and does not slip through.
            double nearest = 1e9;
            for (const auto& was : earlier)
                nearest = std::min(nearest, sdk::MapProjection::distanceMetres(car, was));
            EXPECT_LT(nearest, 15) << kind;
        }
    }
}

struct FakeBackendTest : test::BackendTest {
    // Blocks until the answer is there and returns its body alone. Tests that care about the
    // status or the transport error send the request themselves.
    std::string postSync(const std::string& path, const std::string& body) {
        return net::HttpClient::shared()
            .sendSync(HttpRequest::post(backend.urlFor(path), body, 5))
            .body;
    }
};

TEST_F(FakeBackendTest, ScriptsOverrideRoutesOnceOrUntilCleared) {
    const std::string path = "passenger_v_1_3/order/tip";
    // The lasting script is set first, yet the two one-time answers are used before it, in the
    // order they were added. Once they are spent, it answers until the scripts are cleared.
    backend.script(path, FakeAnswer::json({{"flag", "1"}}));
    backend.scriptOnce(path, FakeAnswer::json({{"flag", 1.0}}));
    backend.scriptOnce(path, FakeAnswer::json({{"flag", 2}}));
    // Compared as text because the type of the flag matters: 1.0, 2 and "1" must each arrive
    // exactly as scripted.
    EXPECT_EQ(postSync(path, ""), R"({"flag":1.0})");
    EXPECT_EQ(postSync(path, ""), R"({"flag":2})");
    EXPECT_EQ(postSync(path, ""), R"({"flag":"1"})");
    backend.clearScripts();
    EXPECT_EQ(postSync(path, ""), R"({"flag":1,"message":"加价成功"})");
    // A path without a route gives a 404 and not a default success, so a mistyped endpoint is
    // noticed.
    EXPECT_EQ(net::HttpClient::shared()
                  .sendSync(HttpRequest::post(backend.urlFor("no/such"), "", 5))
                  .status,
              404);
}

TEST_F(FakeBackendTest, RecordsEveryRequestWithDecodedFieldsFromManyThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Thread number times 100 plus the round gives each request its own distance: thread 2
            // sends 200 to 209.
            for (int i = 0; i < 10; ++i)
                postSync("passenger_v_1_2/order/budget", "distance=" + std::to_string(t * 100 + i));
        });
    // All threads have to end before counting, or requests still on their way would be missed.
    // Four threads with ten requests each make 40.
    for (auto& th : threads) th.join();
    EXPECT_EQ(backend.requestCount("passenger_v_1_2/order/budget"), 40u);
    EXPECT_EQ(backend.requestsTo("passenger_v_1_2/order/budget").size(), 40u);
    postSync("passenger_v_1_2/user/addNickname", "uid=3&nickname=a%26uid%3D5");
    const auto last = backend.lastRequestTo("passenger_v_1_2/user/addNickname");
    ASSERT_TRUE(last);
    // Two pairs, not three: the recorded request holds decoded fields, and the escaped "&" did not
    // split the nickname.
    EXPECT_EQ(last->pairs.size(), 2u);
    EXPECT_EQ(last->field("nickname"), "a&uid=5");
    EXPECT_EQ(last->field("uid"), "3");
}

TEST_F(FakeBackendTest, DefaultAnswersCarryWhatTheAppReads) {
    const auto login = base::Json::parse(
        postSync("passenger_v_1_2/user/login", "phone=13800000000&valcode=1234&decode=x"));
    EXPECT_EQ(login["flag"], 1);
    EXPECT_EQ(login["phone"], "13800000000");
    EXPECT_TRUE(login["token"].is_string());
    // The login gives the uid as a number, while form bodies need text. The later requests use
    // this uid, so they concern the passenger who just signed in.
    const auto uid = std::to_string(login["uid"].get<long long>());
    postSync("passenger_v_1_2/user/addNickname", "uid=" + uid + "&nickname=小明");
    // Reads back the nickname set one request earlier, which shows that the backend keeps state
    // between requests.
    const auto info = base::Json::parse(postSync("passenger_v_1_2/user/getUserInfo", "uid=" + uid));
    EXPECT_EQ(info["info"]["nickname"], "小明");

    const auto call =
        base::Json::parse(postSync("passenger_v_1_3/order/callCar", "uid=" + uid + "&type=1"));
    EXPECT_EQ(call["flag"], 1);
    // The order number is read as a text, so an answer that carried it as a number would throw
    // here.
    const auto state = base::Json::parse(
        postSync("passenger_v_1_3/order/listerorder", "oid=" + call["or_id"].get<std::string>()));
    EXPECT_LT(state["status"].get<int>(), 3);  // a driver takes it only after a few seconds

    const auto ad = base::Json::parse(postSync("passenger_v_1_2/index/advertising", "type=8"));
    const auto img = ad["data"][0]["img"].get<std::string>();
    // Follows the image address from the advertising answer, so the address itself has to lead to
    // something the backend serves.
    const auto png = net::HttpClient::shared().sendSync(HttpRequest::get(img, 5, 1 << 20));
    EXPECT_EQ(png.status, 200);
    // A PNG file starts with one non-text byte followed by the letters "PNG", hence the offset of
    // 1.
    EXPECT_EQ(png.body.substr(1, 3), "PNG");

    for (const char* path :
         {"passenger_v_1_2/user/sendCaptcha", "passenger_v_1_2/index/getdrivers",
          "passenger_v_1_2/user/address", "passenger_v_1_3/order/tip",
          "passenger_v_1_2/order/cancelCar", "passenger_v_1_2/order/budget",
          "passenger_v_1_3/order/updatePsgStatus_v3", "passenger_v_1_2/order/payCash_v3",
          "passenger_v_1_2/order/comfirmCoupons_v3", "passenger_v_1_2/order/getDriverPosition",
          "passenger_v_1_3/order/evermoney", "passenger_v_1_3/order/orderpayinit"}) {
        // One body with the fields these endpoints need between them is sent to each, and only the
        // flag is checked.
        const auto answer = base::Json::parse(
            postSync(path, "uid=" + uid + "&phone=1&token=t&or_id=1001"), nullptr, false);
        EXPECT_EQ(answer.value("flag", 0), 1) << path;
    }
    // The payment endpoints take only the fields a payment carries.
    for (const auto& [path, fields] : std::initializer_list<std::pair<const char*, std::string>>{
             {"passenger_v_1_3/upacp/appConsume_v3", "amount=2530&reqReserved=%7B%7D"},
             {"passenger_v_1_3/Balance/balancepay_v3",
              "orid=1002&couponsVer=1&kid=0&amount=25.30&total=25.30"},
             {"Passenger_v_1_3/order/evaluate", "id=" + uid + "&level=5&more="}}) {
        const auto answer = base::Json::parse(
            postSync(path, "uid=" + uid + "&token=t&or_id=1001&" + fields), nullptr, false);
        EXPECT_EQ(answer.value("flag", 0), 1) << path;
    }
}

// The travel records' unpaid trip is an order of its own: once it is paid, the first order a
// passenger calls can still be paid.
TEST_F(FakeBackendTest, TheRecordsUnpaidTripAndANewOrderArePaidApart) {
    const auto login = base::Json::parse(
        postSync("passenger_v_1_2/user/login", "phone=13800000000&valcode=1234&decode=x"));
    const auto uid = std::to_string(login["uid"].get<long long>());
    // Pays the same amount for a given order and returns the flag, with 0 standing for an answer
    // that has none.
    const auto pay = [&](const std::string& order) {
        return base::Json::parse(
                   postSync("passenger_v_1_3/Balance/balancepay_v3",
                            "uid=" + uid + "&orid=" + order +
                                "&token=t&couponsVer=1&kid=0&amount=25.60&total=25.60"),
                   nullptr, false)
            .value("flag", 0);
    };
    // The unpaid trip is paid before a new order exists. If the two shared a number, the second
    // payment would meet an order that is already paid.
    EXPECT_EQ(pay(fake::kUnpaidOrderId), 1);
    const auto call =
        base::Json::parse(postSync("passenger_v_1_3/order/callCar", "uid=" + uid + "&type=0"));
    ASSERT_TRUE(call["or_id"].is_string());
    EXPECT_EQ(pay(call["or_id"].get<std::string>()), 1);
}

TEST_F(FakeBackendTest, AFaultOnAPathIsWhatTheClientGetsUntilItIsSwitchedOff) {
    using Error = net::HttpResponse::Error;
    const std::string path = "passenger_v_1_3/order/tip";
    const std::string fields = "uid=25&or_id=1001";
    struct Case {
        FakeFault fault;
        Error error;
        long status;
        std::string bodyStart;
    };
    // Faults that break the exchange leave a transport error with status 0 and no body. Faults
    // that only spoil the content arrive as ordinary answers, with no error and their own status.
    const Case cases[] = {
        {FakeFault::Refused, Error::Connection, 0, ""},
        {FakeFault::ServerError, Error::None, 500, "<html>"},
        {FakeFault::HtmlPage, Error::None, 200, "<!DOCTYPE html>"},
        {FakeFault::EmptyBody, Error::None, 200, ""},
        {FakeFault::CutBody, Error::Connection, 0, ""},
        {FakeFault::HugeBody, Error::TooLarge, 0, ""},
        {FakeFault::NoAnswer, Error::Timeout, 0, ""},
    };
    for (const auto& c : cases) {
        backend.setFault(path, c.fault);
        // The short time limit keeps the case without an answer brief, as that request can end
        // only by running out of time.
        auto request = HttpRequest::post(backend.urlFor(path), fields, 0.5);
        // Limits the body to 1048576 bytes, so the huge body is reported as too large and is not
        // collected in memory.
        request.maxBodyBytes = 1 << 20;
        const auto response = net::HttpClient::shared().sendSync(request);
        EXPECT_EQ(response.error, c.error) << fake::faultName(c.fault);
        EXPECT_EQ(response.status, c.status) << fake::faultName(c.fault);
        EXPECT_EQ(response.body.substr(0, c.bodyStart.size()), c.bodyStart)
            << fake::faultName(c.fault);
    }
    // A held request is let go when the fault is switched off; the path answers again.
    backend.setFault(path, FakeFault::None);
    // Each of the seven cases counts as a request to this path, including those whose client got
    // no answer.
    EXPECT_TRUE(backend.waitForRequests(path, std::size(cases)));
    const auto answer = base::Json::parse(postSync(path, fields), nullptr, false);
    EXPECT_EQ(answer.value("flag", 0), 1);

    // The shape faults damage the path's own answer and keep its flag.
    const base::Json own = {{"flag", 1}, {"or_id", "7"}, {"dnumber", 5}, {"data", {{"lat", 30.5}}}};
    // A scripted answer with a known shape lets the damaged results be compared whole. It holds a
    // number, a text and a nested object, one for each kind of damage.
    backend.script(path, FakeAnswer::json(own));
    struct Shape {
        FakeFault fault;
        base::Json expected;
    };
    // Numbers turn into text at any depth while texts stay, so "7" is unchanged and the inner 30.5
    // is not. Nulls replace the nested object as a whole. An object becomes an array of its
    // values, so {"lat": 30.5} turns into [30.5].
    const Shape shapes[] = {
        {FakeFault::NumbersAsText,
         {{"flag", 1}, {"or_id", "7"}, {"dnumber", "九"}, {"data", {{"lat", "九"}}}}},
        {FakeFault::NullValues,
         {{"flag", 1}, {"or_id", nullptr}, {"dnumber", nullptr}, {"data", nullptr}}},
        {FakeFault::ArraysForObjects,
         {{"flag", 1}, {"or_id", "7"}, {"dnumber", 5}, {"data", base::Json::array({30.5})}}},
    };
    for (const auto& s : shapes) {
        backend.setFault(path, s.fault);
        // Parsing without exceptions turns a broken answer into a discarded value, which differs
        // from the expected one, so the failure names the fault.
        EXPECT_EQ(base::Json::parse(postSync(path, fields), nullptr, false), s.expected)
            << fake::faultName(s.fault);
    }
    backend.clearFaults();
    // Clearing the faults leaves the script in place, so the undamaged scripted answer comes back
    // and not the built-in one.
    EXPECT_EQ(base::Json::parse(postSync(path, fields), nullptr, false), own);
}

}  // namespace
