/*
 * Checks how map search answers become the app's own places, lists, coordinates and routes. The
 * manager's calls leave requests in a fake client; the test answers or fails them by hand, in an
 * order it chooses, and looks at what the callbacks received. Two rules run through the tests: an
 * answer older than one already delivered for its kind is dropped, and both place searches fill
 * one shared list. A request without a usable result mostly ends in silence; a keyword search that
 * finds nothing reports an error text instead.
 */
#include <gtest/gtest.h>

#include <functional>

#include "src/ride/MapMananger.h"
#include "tests/support/FakeMapSearchClient.h"
#include "tests/support/UiTest.h"

namespace {

// Builds a search result at one fixed point, since the tests that use it vary only the texts by
// which places are filtered, named or joined.
sdk::MapSearchPlace place(std::string name, std::string address, std::string province,
                          std::string city, std::string district = "中山区") {
    sdk::MapSearchPlace p;
    p.name = std::move(name);
    p.address = std::move(address);
    p.province = std::move(province);
    p.city = std::move(city);
    p.district = std::move(district);
    p.location = {30.5810, 114.2980};
    return p;
}

// Gives each test a manager whose search client is a fake, with the fake kept at hand for
// answering.
class MapManangerTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The fake must be installed before the manager is created, so that the client the manager
        // gets is the registry's last one.
        registry = FakeMapSearchClient::install();
        manager = MapMananger::create();
        client = registry->last();
    }
    void TearDown() override {
        FakeMapSearchClient::uninstall();
        UiTest::TearDown();
    }
    std::shared_ptr<FakeMapSearchClient::Registry> registry;
    std::shared_ptr<MapMananger> manager;
    // Belongs to the current manager. A test that replaces the manager has to fetch
    // registry->last() again, or it would answer requests on the old client.
    std::shared_ptr<FakeMapSearchClient> client;
};

TEST_F(MapManangerTest, ReverseGeocodingNamesThePlaceWithoutItsCity) {
    struct Case {
        std::string poiName;
        std::string expected;
    } cases[] = {
        {"青澜市火车站", "火车站"},
        {"东湖公园", "东湖公园"},
        {"青澜市白河市大厦", "白河市大厦"},  // cut after the first only
    };
    for (const auto& c : cases) {
        // New for each case, so a non-null value proves that this case's callback ran.
        std::shared_ptr<MapModel> got;
        // More digits than a float can hold, so the request shows whether the position passed
        // through single precision on its way.
        manager->AntiCompilationWithLocation({30.5810123456, 114.2980123456},
                                             [&](const std::shared_ptr<MapModel>& p) { got = p; });
        ASSERT_FALSE(client->reGeocodes.empty());
        const auto& request = client->reGeocodes.back();
        EXPECT_EQ(request->radius, 100);
        EXPECT_TRUE(request->requireExtension);
        EXPECT_EQ(request->location.latitude,
                  static_cast<double>(30.5810123456f));  // single precision
        sdk::ReGeocodeResponse response;
        response.regeocode.emplace();
        response.regeocode->addressComponent = sdk::MapSearchAddressComponent{
            "江宁省", "青澜市", "中山区", "府前街道", "府前社区", "市民广场"};
        // The first place found gives the name. "青澜市火车站" is cut after its "市" to "火车站", while
        // "东湖公园" has none and stays whole.
        response.regeocode->pois.push_back(place(c.poiName, "站前路1号", "江宁省", "青澜市"));
        client->answer(request, response);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->mName, c.expected);
        // The address runs from the city down to the building; the province is left out.
        EXPECT_EQ(got->mAddress, "青澜市中山区府前街道府前社区市民广场");
        EXPECT_EQ(got->mCity, "江宁省");  // the province when there is one
    }
}

TEST_F(MapManangerTest, ReverseGeocodingWithoutAnAddressDeliversNothing) {
    // Two shapes count as having no address: an answer without a regeocode, and a regeocode
    // without an address component. Neither may reach the callback.
    int calls = 0;
    manager->AntiCompilationWithLocation({0, 0},
                                         [&](const std::shared_ptr<MapModel>&) { ++calls; });
    client->answer(client->reGeocodes.back(), sdk::ReGeocodeResponse{});
    sdk::ReGeocodeResponse noComponent;
    noComponent.regeocode.emplace();
    client->answer(client->reGeocodes.back(), noComponent);
    EXPECT_EQ(calls, 0);
    // With an address but no places: no name, position 0; the city falls back to the city.
    sdk::ReGeocodeResponse bare;
    bare.regeocode.emplace();
    // Only the city is filled in, so mCity cannot take the province as it does when one is given.
    bare.regeocode->addressComponent = sdk::MapSearchAddressComponent{"", "青澜市", "", "", "", ""};
    std::shared_ptr<MapModel> got;
    manager->AntiCompilationWithLocation({0, 0},
                                         [&](const std::shared_ptr<MapModel>& p) { got = p; });
    client->answer(client->reGeocodes.back(), bare);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->mName, "");
    EXPECT_EQ(got->mCity, "青澜市");
    EXPECT_EQ(got->mLatitude, 0.0f);
}

TEST_F(MapManangerTest, KeywordSearchKeepsThePlacesOfTheUsersRegion) {
    sdk::PlaceSearchResponse response;
    // The four places cover the cases of the region filter: the user's province, another province,
    // no province but a city, and no region at all.
    response.pois = {place("青澜大厦", "解放路200号", "江宁省", "青澜市"),
                     place("白河大厦", "人民路100号", "北川省", "白河市"),
                     place("直辖大厦", "长街1号", "", "江宁省会"),
                     place("无省无市大厦", "某路1号", "", "")};
    struct Case {
        // The region compared is the place's province, or its city when the province is empty. It
        // passes if it equals or contains userCity: "江宁省会" contains "江宁省", and "北川省" contains
        // "北川".
        std::optional<std::string> userCity;
        std::vector<std::string> kept;
    } cases[] = {
        {std::string("江宁省"), {"青澜大厦", "直辖大厦"}},  // equal, or containing the city
        {std::string("北川"), {"白河大厦"}},
        {std::nullopt, {"无省无市大厦"}},  // unset: only a place without any region passes
    };
    for (const auto& c : cases) {
        manager->userCity = c.userCity;
        std::vector<std::string> names;
        manager->POIKeywordsSearchWithString(
            "大厦",
            [&](const std::shared_ptr<MapModelList>& list) {
                // Names are copied inside the callback because the manager empties and refills the
                // same list for a later answer.
                for (const auto& p : *list) names.push_back(p->mName);
            },
            [](const std::string&) {});
        const auto& request = client->keywordSearches.back();
        // An unset city goes out as an empty string.
        EXPECT_EQ(request->city, c.userCity.value_or(""));
        client->answer(request, response);
        EXPECT_EQ(names, c.kept);
    }
}

TEST_F(MapManangerTest, BothPlaceSearchesShareOneListAndSkipPlacesWithoutAddress) {
    std::shared_ptr<MapModelList> aroundList;
    // The text and the radius given here have no effect: the request carries kAroundKeywords and
    // 3000 metres whatever the caller passes.
    manager->POIAroundSearchWithString(
        "ignored", {30.58, 114.29}, 0,
        [&](const std::shared_ptr<MapModelList>& l) { aroundList = l; });
    const auto& around = client->aroundSearches.back();
    EXPECT_EQ(around->radius, 3000);
    EXPECT_EQ(around->keywords, MapMananger::kAroundKeywords);
    sdk::PlaceSearchResponse response;
    // Only the first place has both a name and an address; the second lacks the address and the
    // third the name, so one of three is kept.
    response.pois = {place("东湖公园", "湖滨路12号", "江宁省", "青澜市", "东湖区"),
                     place("解放路菜市场", "", "江宁省", "青澜市"),
                     place("", "无名路1号", "江宁省", "青澜市")};
    client->answer(around, response);
    ASSERT_TRUE(aroundList);
    ASSERT_EQ(aroundList->size(), 1u);
    // District and street address are joined: "东湖区" + "湖滨路12号".
    EXPECT_EQ((*aroundList)[0]->mAddress, "东湖区湖滨路12号");
    // The place searches put the city here even when there is a province, unlike reverse
    // geocoding, which prefers the province.
    EXPECT_EQ((*aroundList)[0]->mCity, "青澜市");

    // The next answer of either kind empties and refills the same list.
    std::string error;
    manager->userCity = "江宁省";
    manager->POIKeywordsSearchWithString(
        "公园", [](const std::shared_ptr<MapModelList>&) {},
        [&](const std::string& e) { error = e; });
    // An answer without places calls the error callback, and it still empties the list. The nearby
    // search's caller sees that through the pointer it kept.
    client->answer(client->keywordSearches.back(), sdk::PlaceSearchResponse{});
    EXPECT_EQ(error, "搜索无结果");
    EXPECT_TRUE(aroundList->empty());
}

TEST_F(MapManangerTest, AnAnswerOvertakenByANewerRequestOfItsKindIsDropped) {
    std::vector<std::string> got;
    const auto names = [&](const std::shared_ptr<MapModelList>& list) {
        for (const auto& p : *list) got.push_back(p->mName);
    };
    const auto places = [](const std::string& name) {
        sdk::PlaceSearchResponse r;
        r.pois = {place(name, "解放路1号", "江宁省", "青澜市")};
        return r;
    };
    // One row for each kind of request: ask sends it, and answer replies to the i-th request of
    // that kind with a result that carries the given label. The lambdas capture by reference, so
    // they use the manager and client that the loop below puts in place.
    const struct {
        const char* kind;
        std::function<void()> ask;
        std::function<void(std::size_t, const std::string&)> answer;
    } cases[] = {
        {"reverse geocoding",
         [&] {
             manager->AntiCompilationWithLocation(
                 {30.58, 114.29},
                 [&](const std::shared_ptr<MapModel>& p) { got.push_back(p->mName); });
         },
         [&](std::size_t i, const std::string& name) {
             client->answer(client->reGeocodes.at(i), FakeMapSearchClient::reGeocodeAnswer(name));
         }},
        {"keywords",
         [&] {
             manager->userCity = "江宁省";
             manager->POIKeywordsSearchWithString("大厦", names,
                                                  [&](const std::string& e) { got.push_back(e); });
         },
         [&](std::size_t i, const std::string& name) {
             client->answer(client->keywordSearches.at(i), places(name));
         }},
        {"nearby",
         [&] {
             manager->POIAroundSearchWithString("", {30.58, 114.29}, 0, names);
         },
         [&](std::size_t i, const std::string& name) {
             client->answer(client->aroundSearches.at(i), places(name));
         }},
        {"address",
         [&] {
             // This kind delivers only a coordinate, so the label travels as a latitude: 30.6
             // stands for "新" and 30.4 for "旧", told apart at 30.5.
             manager->CompilationWithAddress(
                 "解放路1号",
                 [&](const sdk::MapCoordinate& at) {
                     got.push_back(at.latitude > 30.5 ? "新" : "旧");
                 },
                 [&](const std::string& e) { got.push_back(e); });
         },
         [&](std::size_t i, const std::string& name) {
             sdk::GeocodeResponse r;
             r.geocodes.push_back({"解放路1号", "青澜市", {name == "新" ? 30.6 : 30.4, 114.29}});
             client->answer(client->geocodes.at(i), r);
         }},
        {"driving route",
         [&] {
             manager->AMapDrivingRouteSearchWithStrategy(
                 2, {30.58, 114.29}, {30.59, 114.31}, [&](const std::shared_ptr<RouteModel>& r) {
                     got.push_back(r->rInstructionArray.at(0));
                 });
         },
         [&](std::size_t i, const std::string& name) {
             sdk::DrivingRouteResponse r;
             r.route.emplace();
             // The label is the first step's instruction, which comes back as the first entry of
             // rInstructionArray.
             r.route->paths.push_back({5200, 900, 2, {{name, "", 100, 10}}});
             client->answer(client->routes.at(i), r);
         }},
    };
    for (const auto& c : cases) {
        // A new manager and client for each kind, so that indexes 0 and 1 mean this row's two
        // requests.
        manager = MapMananger::create();
        client = registry->last();
        c.ask();
        c.ask();
        // Clears what the previous row left in the shared vector before this row's answers are
        // collected.
        got.clear();
        // The newer request is answered first. If the older answer were delivered too, got would
        // hold both labels.
        c.answer(1, "新");
        c.answer(0, "旧");
        EXPECT_EQ(got, std::vector<std::string>{"新"}) << c.kind;
    }
}

TEST_F(MapManangerTest, RouteAnswersComeInTheOrderTheyArriveAndNeverUndoANewerOne) {
    std::vector<std::string> got;
    // Six routes are out at once, as when the start keeps moving; each has its own origin, 0.001
    // degrees from the one before.
    for (int i = 0; i < 6; ++i) {
        manager->AMapDrivingRouteSearchWithStrategy(0, {30.58 + 0.001 * i, 114.29}, {30.5, 114.25},
                                                    [&](const std::shared_ptr<RouteModel>& r) {
                                                        got.push_back(r->rInstructionArray.at(0));
                                                    });
    }
    // Answers the i-th route with a path whose only instruction is i itself, or with a route that
    // has no path.
    const auto answer = [&](std::size_t i, bool withPath = true) {
        sdk::DrivingRouteResponse r;
        r.route.emplace();
        if (withPath) r.route->paths.push_back({5200, 900, 0, {{std::to_string(i), "", 100, 10}}});
        client->answer(client->routes.at(i), r);
    };
    answer(0);         // late for 1 to 5, but the first: shown
    answer(2, false);  // no path: nothing shown
    answer(1);         // later than 2, but 2 showed nothing
    answer(5);
    answer(4);  // older than 5, which is shown
    // An answer is dropped only when a newer one has been shown. After 0, answer 2 shows nothing,
    // so 1 still passes; after 5, answer 4 is too old. Request 3 gets no answer and holds nothing
    // up.
    EXPECT_EQ(got, (std::vector<std::string>{"0", "1", "5"}));
}

TEST_F(MapManangerTest, FailuresAreOnlyLoggedAndRoutesNeedAPath) {
    int calls = 0;
    manager->AntiCompilationWithLocation({1, 1},
                                         [&](const std::shared_ptr<MapModel>&) { ++calls; });
    // Both callbacks count, so a failure that reached the keyword search's error callback would
    // show up in calls as well.
    manager->POIKeywordsSearchWithString(
        "x", [&](const std::shared_ptr<MapModelList>&) { ++calls; },
        [&](const std::string&) { ++calls; });
    std::shared_ptr<RouteModel> route;
    // Each request is answered or fails once: the route is asked again for each answer.
    const auto askRoute = [&] {
        manager->AMapDrivingRouteSearchWithStrategy(2, {30.58, 114.29}, {30.59, 114.31},
                                                    [&](const std::shared_ptr<RouteModel>& r) {
                                                        route = r;
                                                        ++calls;
                                                    });
    };
    askRoute();
    // One request of each of three kinds is pending, and all of them fail. A network failure stays
    // silent even for the keyword search, whose error callback is kept for answers without a
    // result.
    for (const auto& request : client->all) client->fail(request, "no network");
    EXPECT_EQ(calls, 0);

    EXPECT_EQ(client->routes.back()->strategy, 2);
    askRoute();
    // An answer without a route is not handed on, so the caller needs no check for a null route.
    client->answer(client->routes.back(), sdk::DrivingRouteResponse{});
    EXPECT_EQ(calls, 0);
    askRoute();
    sdk::DrivingRouteResponse response;
    response.route.emplace();
    // One path of 5200 metres and 900 seconds with two steps; the totals come from the path and
    // the instructions from its steps, in order.
    response.route->paths.push_back(
        {5200, 900, 2, {{"向东出发", "", 100, 10}, {"到达终点", "", 0, 0}}});
    client->answer(client->routes.back(), response);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->rAllDistance, 5200);
    EXPECT_EQ(route->rAllDuration, 900);
    EXPECT_EQ(route->rInstructionArray, (std::vector<std::string>{"向东出发", "到达终点"}));
}

}  // namespace
