/*
 * Runs the HTTP map search client against the test back-end and checks what reaches its delegate.
 * A search call hands over a request object and returns; the answer comes later, so each test
 * waits until Answers has logged enough events and then reads the response kept there. Successes
 * and failures share one ordered log, which lets a test see that no other callback ran. The API
 * key sits in a process-wide service object, so the fixture sets it again for each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sdk/MapSearchClientHttp.h"
#include "platform/sdk/MapServices.h"
#include "tests/support/BackendTest.h"

namespace {

// The response fields hold just the newest answer of their kind and are left alone by a failure.
// To tell whether one is fresh, look at events first.
struct Answers : sdk::MapSearchDelegate {
    std::vector<std::string> events;  // in order of arrival
    sdk::ReGeocodeResponse lastReGeocode;
    sdk::PlaceSearchResponse lastPlaces;
    sdk::DrivingRouteResponse lastRoute;
    // Filled in step with events, so equal indexes belong together. The failure test clears events
    // alone, and from then on the two no longer line up.
    std::vector<std::shared_ptr<const sdk::MapSearchRequest>> answered;

    void onReGeocodeSearchDone(const std::shared_ptr<const sdk::ReGeocodeRequest>& r,
                               const sdk::ReGeocodeResponse& response) override {
        events.push_back("regeo");
        answered.push_back(r);
        lastReGeocode = response;
    }
    void onPlaceSearchDone(const std::shared_ptr<const sdk::MapSearchRequest>& r,
                           const sdk::PlaceSearchResponse& response) override {
        events.push_back("places");
        answered.push_back(r);
        lastPlaces = response;
    }
    void onRouteSearchDone(const std::shared_ptr<const sdk::DrivingRouteRequest>& r,
                           const sdk::DrivingRouteResponse& response) override {
        events.push_back("route");
        answered.push_back(r);
        lastRoute = response;
    }
    void searchRequestDidFail(const std::shared_ptr<const sdk::MapSearchRequest>& r,
                              const std::string& error) override {
        // The prefix keeps an error text from being mistaken for one of the success names.
        events.push_back("fail:" + error);
        answered.push_back(r);
    }
};

struct MapSearchClientTest : test::BackendTest {
    MapSearchClientTest() {
        sdk::MapServices::sharedServices().setApiKey("sandbox-map-key");
        client = sdk::MapSearchClientHttp::fromSettings();
        answers = std::make_shared<Answers>();
        client->setDelegate(answers);
    }
    // n is the total since events was last cleared, not the number of new ones. More than n also
    // satisfies the wait, so a test that must exclude extra callbacks compares the log itself.
    bool waitForEvents(std::size_t n) {
        return waitFor([&] { return answers->events.size() >= n; });
    }
    std::shared_ptr<sdk::MapSearchClient> client;
    std::shared_ptr<Answers> answers;
};

const sdk::MapCoordinate kCityHall{30.5810, 114.2980};

TEST_F(MapSearchClientTest, ReverseGeocodingGivesTheAddressAndTheClosestPlaces) {
    auto request = std::make_shared<sdk::ReGeocodeRequest>();
    request->location = kCityHall;
    request->radius = 100;
    request->requireExtension = true;
    client->reGeocodeSearch(request);
    // Checked before anything waits, so a callback made from inside the search call would be
    // caught here.
    EXPECT_TRUE(answers->events.empty());
    ASSERT_TRUE(waitForEvents(1));
    ASSERT_EQ(answers->events[0], "regeo");
    // Compares pointers: the delegate gets back the very object that was sent, which is how a
    // caller can match an answer to its request.
    EXPECT_EQ(answers->answered[0], request);
    const auto& regeo = answers->lastReGeocode.regeocode;
    // Both levels can be null, and the lines below dereference them, hence ASSERT and not EXPECT.
    ASSERT_TRUE(regeo && regeo->addressComponent);
    EXPECT_EQ(regeo->addressComponent->province, "江宁省");
    EXPECT_EQ(regeo->addressComponent->city, "青澜市");
    EXPECT_EQ(regeo->addressComponent->district, "中山区");
    ASSERT_FALSE(regeo->pois.empty());
    EXPECT_EQ(regeo->pois[0].name, "青澜市人民政府");
    // Looks at what the server received, which shows that the key from the shared services travels
    // as a form field.
    const auto sent = backend.lastRequestTo("/mapsearch/regeo");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("key"), "sandbox-map-key");
}

TEST_F(MapSearchClientTest, NothingIsKnownFarFromTheCity) {
    auto request = std::make_shared<sdk::ReGeocodeRequest>();
    client->reGeocodeSearch(request);  // (0, 0)
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(answers->events[0], "regeo");
    // Finding nothing counts as a success: the usual callback runs with an empty regeocode, not
    // the failure one.
    EXPECT_FALSE(answers->lastReGeocode.regeocode);
}

TEST_F(MapSearchClientTest, KeywordSearchRanksTheGivenCityFirst) {
    auto request = std::make_shared<sdk::PlaceKeywordsRequest>();
    request->keywords = "大厦";
    // The city field takes a province name here. It ranks and does not filter: the match from
    // elsewhere is still returned, in second place.
    request->city = "北川省";
    client->placeKeywordsSearch(request);
    ASSERT_TRUE(waitForEvents(1));
    ASSERT_EQ(answers->lastPlaces.pois.size(), 2u);
    EXPECT_EQ(answers->lastPlaces.pois[0].name, "白河大厦");
    EXPECT_EQ(answers->lastPlaces.pois[0].province, "北川省");
    EXPECT_EQ(answers->lastPlaces.pois[1].name, "青澜大厦");
}

TEST_F(MapSearchClientTest, AroundSearchKeepsToTheRadiusAndTheKeywords) {
    auto request = std::make_shared<sdk::PlaceAroundRequest>();
    // The bar separates alternatives, and a place needs to match just one of them. The results
    // below hold one place of each type.
    request->keywords = "地铁站|5星级酒店";
    request->location = kCityHall;
    request->radius = 3000;
    client->placeAroundSearch(request);
    ASSERT_TRUE(waitForEvents(1));
    const auto& pois = answers->lastPlaces.pois;
    ASSERT_EQ(pois.size(), 2u);                 // the other metro station is 3.1 km away
    EXPECT_EQ(pois[0].name, "中山广场地铁站");  // nearest first
    EXPECT_EQ(pois[1].name, "锦江国际酒店");
    for (const auto& p : pois) {
        EXPECT_LE(p.distance, 3000);
        EXPECT_TRUE(p.type == "地铁站" || p.type == "5星级酒店") << p.type;
    }
}

TEST_F(MapSearchClientTest, DrivingRouteDependsOnTheStrategy) {
    std::vector<std::int64_t> distances;
    for (int strategy : {0, 2}) {
        auto request = std::make_shared<sdk::DrivingRouteRequest>();
        request->origin = kCityHall;
        request->destination = {30.5868, 114.3187};
        request->strategy = strategy;
        client->drivingRouteSearch(request);
        // The log is not cleared between passes, so the target grows: 1 for the first strategy, 2
        // for the second. Waiting for 1 both times would return at once and read the first route
        // again.
        ASSERT_TRUE(waitForEvents(distances.size() + 1));
        const auto& route = answers->lastRoute.route;
        ASSERT_TRUE(route && !route->paths.empty());
        EXPECT_EQ(route->paths[0].steps.size(), 3u);
        EXPECT_GT(route->paths[0].duration, 0);
        distances.push_back(route->paths[0].distance);
    }
    EXPECT_LT(distances[1], distances[0]);  // the shortest route drives less
}

TEST_F(MapSearchClientTest, FailuresGoOnlyToTheFailureCallback) {
    struct Case {
        const char* name;
        // Sets up one fault just before the search. The key case changes the key after the client
        // was built, so it passes only if the client does not keep the key it started with.
        std::function<void()> arrange;
        std::string expected;
    } cases[] = {
        {"refused key", [] { sdk::MapServices::sharedServices().setApiKey(""); },
         "fail:INVALID_USER_KEY"},
        {"server error",
         [this] { backend.scriptOnce("/mapsearch/place/text", fake::FakeAnswer::serverError()); },
         "fail:HTTP status 500"},
        {"not JSON",
         [this] {
             backend.scriptOnce("/mapsearch/place/text",
                                fake::FakeAnswer::raw("<html>", "text/html"));
         },
         "fail:unreadable answer"},
        {"nested too deep to decode safely",
         [this] {
             // The brackets balance, so the text is well-formed JSON and the failure has to come
             // from its depth. It is reported with the same words as an answer that is not JSON.
             const std::string deep = std::string(200000, '[') + std::string(200000, ']');
             backend.scriptOnce("/mapsearch/place/text",
                                fake::FakeAnswer::raw(R"({"status":"1","pois":)" + deep + "}",
                                                      "application/json"));
         },
         "fail:unreadable answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the blank key of the first case. It has to come before arrange(), or it would
        // undo that case's own fault.
        sdk::MapServices::sharedServices().setApiKey("sandbox-map-key");
        c.arrange();
        answers->events.clear();
        auto request = std::make_shared<sdk::PlaceKeywordsRequest>();
        request->keywords = "大厦";
        client->placeKeywordsSearch(request);
        ASSERT_TRUE(waitForEvents(1));
        // Compares the whole log, so a success callback next to the failure would show up as an
        // extra entry.
        EXPECT_EQ(answers->events, std::vector<std::string>{c.expected});
    }
    // The key outlives this fixture, so a valid one is left behind.
    sdk::MapServices::sharedServices().setApiKey("sandbox-map-key");
}

TEST_F(MapSearchClientTest, NothingIsCancelledAndAnswersGoToTheDelegateOfTheirTime) {
    // Holds the first answer back until the clock has moved on by 1, so the request sent first is
    // answered last.
    backend.scriptOnce(
        "/mapsearch/regeo",
        fake::FakeAnswer::json(base::Json{{"status", "1"}}).heldUntil(clock->now() + 1));
    auto slow = std::make_shared<sdk::ReGeocodeRequest>();
    client->reGeocodeSearch(slow);
    auto fast = std::make_shared<sdk::PlaceKeywordsRequest>();
    fast->keywords = "公园";
    client->placeKeywordsSearch(fast);
    auto later = std::make_shared<Answers>();
    // Swapped while both requests are under way. The delegate is therefore looked up when an
    // answer arrives, not when its request is sent.
    client->setDelegate(later);
    client.reset();  // the sender lost interest: the answers still come
    // Just the place search can have arrived, as the other answer is held until advance(1).
    ASSERT_TRUE(waitFor([&] { return later->events.size() == 1; }));
    advance(1);
    ASSERT_TRUE(waitFor([&] { return later->events.size() == 2; }));
    EXPECT_TRUE(answers->events.empty());
    // Counting each kind shows that the two events are one of each, not the same answer twice.
    EXPECT_EQ(std::count(later->events.begin(), later->events.end(), "regeo"), 1);
    EXPECT_EQ(std::count(later->events.begin(), later->events.end(), "places"), 1);
}

}  // namespace
