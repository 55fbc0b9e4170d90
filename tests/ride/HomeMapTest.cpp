/*
 * Checks how the home screen names the pin, fills the header and places the nearby markers as the
 * map moves. All but the last test use a search client that only notes the requests: a test moves
 * the map, settles so that the request goes out, then answers the request it picks, in the order
 * it wants. The answers meet in shared state, namely the pin's current address, the list of nearby
 * places and the flag shouldUpdateDTZ, which is down while a geocoding is to be passed over. Most
 * of the rules here concern answers that come late, out of order or not at all. The last test runs
 * the same path against the fake back-end.
 */
#include "tests/support/HomeScreenTest.h"

namespace {

using HomeMapTest = test::HomeScreenTest;

TEST_F(HomeMapTest, TheFirstFixNamesThePinAndShowsAtMostThreeNearbyPlaces) {
    showHome();
    ASSERT_TRUE(closeBanners());
    advance(1);
    auto client = search();
    // A search may have gone out before the fix, so the test looks for one more than this.
    const auto before = client->aroundSearches.size();
    position->sendFix(30.5812, 114.2978);
    settle();
    ASSERT_GT(client->aroundSearches.size(), before);
    EXPECT_EQ(client->aroundSearches.back()->radius, 3000);
    // Five places are offered and three are kept, both as markers and in the list, in the order of
    // the answer: 地点0 stays first.
    client->answer(client->aroundSearches.back(), nearby(5));
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearPOI), 3u);
    ASSERT_EQ(home->nearPOIs.size(), 3u);
    EXPECT_EQ(home->nearPOIs[0]->mName, "地点0");
    // An empty answer keeps the places shown.
    client->answer(client->aroundSearches.back(), sdk::PlaceSearchResponse{});
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearPOI), 3u);

    client->answer(client->reGeocodes.back(), geocoded("东湖公园"));
    EXPECT_EQ(headerText(0), "东湖公园");
    // Despite its name, userCity takes the province of the answer (江宁省) and not its city, 青澜市.
    EXPECT_EQ(home->userCity, "江宁省");
    // A later place without a name does not replace the start, but still is the pin's.
    client->answer(client->reGeocodes.back(), geocoded(""));
    EXPECT_EQ(headerText(0), "东湖公园");
    EXPECT_EQ(home->btnDTZ->currentAddress->mName, "");
}

TEST_F(HomeMapTest, ThePinLosesOnlyTheNameOfItsOwnCity) {
    ASSERT_TRUE(showHomeAt(30.5812, 114.2978));
    auto client = search();
    // The answers' city is "青澜市".
    const struct {
        const char* place;
        const char* shown;
    } cases[] = {
        {"青澜市人民政府", "人民政府"},     {"青澜市超市", "超市"},
        {"青澜市白河市大厦", "白河市大厦"}, {"解放路菜市场", "解放路菜市场"},
        {"市民广场", "市民广场"},           {"白河市大厦", "白河市大厦"},
        {"东湖公园", "东湖公园"},
    };
    double lat = 30.58;
    for (const auto& c : cases) {
        // Each case moves the map a little further north, so it gets a geocoding of its own and
        // back() is the request of this case.
        home->mapView->mapView->setCenterCoordinate({lat += 0.001, 114.29});
        settle();
        client->answer(client->reGeocodes.back(), geocoded(c.place));
        EXPECT_EQ(headerText(0), c.shown) << c.place;
        EXPECT_EQ(home->btnDTZ->currentAddress->mName, c.shown) << c.place;
    }
    // A municipality's answer names no city, only the province.
    auto municipal = geocoded("北京市人民政府");
    // With the city empty, the province is what gets cut from the front: 北京市人民政府 becomes 人民政府.
    // Without that second choice the pin would show the full name.
    municipal.regeocode->addressComponent->city.clear();
    municipal.regeocode->addressComponent->province = "北京市";
    home->mapView->mapView->setCenterCoordinate({lat += 0.001, 114.29});
    settle();
    client->answer(client->reGeocodes.back(), municipal);
    EXPECT_EQ(headerText(0), "人民政府");
}

TEST_F(HomeMapTest, ANearbyPlaceTapNamesThePinAndTheNextGeocodingIsSkippedOnce) {
    ASSERT_TRUE(showHomeAt(30.5812, 114.2978));
    auto client = search();
    client->answer(client->aroundSearches.back(), nearby(2));
    client->answer(client->reGeocodes.back(), geocoded("人民政府"));
    // A marker exactly on the centre would not move the map when tapped, and then there would be
    // no report to skip.
    const auto& target = home->nearPOIAnnotations.at(1);  // a little off the centre
    const auto arounds = client->aroundSearches.size();
    const auto geocodes = client->reGeocodes.size();

    ASSERT_TRUE(test::tap(home->mapView->mapView->viewForMarker(*target)));
    // The name is there before any answer: it comes from the tapped place, not from a geocoding.
    EXPECT_EQ(headerText(0), "地点1");
    EXPECT_EQ(home->btnDTZ->currentAddress->mName, "地点1");
    settle();
    // The centring's report carries NO: a geocoding (dropped), no nearby search.
    ASSERT_EQ(client->reGeocodes.size(), geocodes + 1);
    EXPECT_EQ(client->aroundSearches.size(), arounds);
    // This answer belongs to the centring. It must leave the tapped name alone, yet it uses up the
    // skip, which is why the flag is up again below.
    client->answer(client->reGeocodes.back(), geocoded("解放路123号"));
    EXPECT_EQ(headerText(0), "地点1");
    EXPECT_TRUE(home->shouldUpdateDTZ);
    // The next move is an ordinary one again.
    home->mapView->mapView->setCenterCoordinate({30.58, 114.29});
    settle();
    // An ordinary move brings back both requests, the nearby search and the geocoding, and its
    // answer may name the pin.
    EXPECT_EQ(client->aroundSearches.size(), arounds + 1);
    client->answer(client->reGeocodes.back(), geocoded("解放路123号"));
    EXPECT_EQ(headerText(0), "解放路123号");
}

// Two moves are made before anything is answered, so four requests are out at once. Whatever the
// order of the answers, only those of the second move may count.
TEST_F(HomeMapTest, OnlyTheAnswersOfTheLatestMoveNameThePinAndPlaceTheMarkers) {
    ASSERT_TRUE(showHomeAt(30.5812, 114.2978));
    auto client = search();
    client->answer(client->reGeocodes.back(), geocoded("人民政府"));
    auto map = home->mapView->mapView;
    const struct {
        const char* order;
        bool newerFirst;
    } cases[] = {{"the older answers arrive last", true}, {"in the order asked", false}};
    double lat = 30.58;
    for (const auto& c : cases) {
        const sdk::MapCoordinate older{lat += 0.001, 114.29};
        const sdk::MapCoordinate newer{lat += 0.001, 114.29};
        map->setCenterCoordinate(older);
        settle();
        const auto olderPlace = client->reGeocodes.back();
        const auto olderNearby = client->aroundSearches.back();
        map->setCenterCoordinate(newer);
        settle();
        const auto newerPlace = client->reGeocodes.back();
        const auto newerNearby = client->aroundSearches.back();
        // Were the two moves to share one request, the order of the answers would prove nothing.
        ASSERT_NE(olderPlace, newerPlace);
        ASSERT_NE(olderNearby, newerNearby);

        const auto answerOlder = [&] {
            client->answer(olderPlace, geocoded("旧地点"));
            // The older answer carries three places and the newer one two, so a marker left over
            // from the older would show in the count.
            client->answer(olderNearby, nearby(3, "旧"));
        };
        const auto answerNewer = [&] {
            client->answer(newerPlace, geocoded("新地点"));
            client->answer(newerNearby, nearby(2, "新"));
        };
        if (c.newerFirst) {
            answerNewer();
            answerOlder();
        } else {
            answerOlder();
            answerNewer();
        }
        EXPECT_EQ(headerText(0), "新地点") << c.order;
        const auto& pin = *home->btnDTZ->currentAddress;
        EXPECT_EQ(pin.mName, "新地点") << c.order;
        // The pin keeps its position as float while the map uses double, so the expected value is
        // narrowed before the comparison.
        EXPECT_EQ(pin.mLatitude, static_cast<float>(newer.latitude)) << c.order;
        std::vector<std::string> shown;
        for (const auto& p : home->nearPOIs) shown.push_back(p->mName);
        EXPECT_EQ(shown, (std::vector<std::string>{"新0", "新1"})) << c.order;
        EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearPOI), 2u) << c.order;
    }
}

// Here two geocodings are out after the tap: the one of the small move and the one of the
// centring. Neither may rename the pin, but only the centring's may use up the skip.
TEST_F(HomeMapTest, ANearbyPlaceTappedWhileAnOlderGeocodingIsOutKeepsItsName) {
    ASSERT_TRUE(showHomeAt(30.5812, 114.2978));
    auto client = search();
    client->answer(client->aroundSearches.back(), nearby(2));
    client->answer(client->reGeocodes.back(), geocoded("人民政府"));
    // A small move whose geocoding is still out when a marker below the pin is tapped; then the
    // older answer and the centring's, in either order.
    const struct {
        sdk::MapCoordinate move;
        std::size_t marker;
        bool olderFirst;
    } cases[] = {{{30.5813, 114.2979}, 1, true}, {{30.5816, 114.2978}, 0, false}};
    for (const auto& c : cases) {
        home->mapView->mapView->setCenterCoordinate(c.move);
        settle();
        const auto older = client->reGeocodes.back();
        const auto target = home->nearPOIAnnotations.at(c.marker);
        ASSERT_TRUE(test::tap(home->mapView->mapView->viewForMarker(*target)));
        settle();
        const auto centring = client->reGeocodes.back();
        // The centring must have asked for itself; otherwise the older request would be answered
        // twice.
        ASSERT_NE(centring, older);

        // If the older answer used up the skip, the centring's 解放路123号 would come through next and
        // replace the tapped name.
        if (c.olderFirst) client->answer(older, geocoded("解放路1号"));
        client->answer(centring, geocoded("解放路123号"));
        if (!c.olderFirst) client->answer(older, geocoded("解放路1号"));
        const std::string tapped = "地点" + std::to_string(c.marker);
        EXPECT_EQ(headerText(0), tapped);
        EXPECT_EQ(home->btnDTZ->currentAddress->mName, tapped);
        // The centring's answer used the skip: the next move names the pin again.
        EXPECT_TRUE(home->shouldUpdateDTZ) << tapped;
    }
}

// The skip belongs to one particular centring and not simply to the next answer. Were it a plain
// one-time flag, a drag answered before the centring would lose its name, and a centring whose
// answer never came would leave the pin stuck.
TEST_F(HomeMapTest, TheSkipAfterANearbyPlaceTapPassesOverOnlyTheCentringOnIt) {
    ASSERT_TRUE(showHomeAt(30.5812, 114.2978));
    auto client = search();
    auto map = home->mapView->mapView;
    // A marker is tapped at its lower edge: one standing on the map's centre shows there, below
    // the pin.
    const auto tapPlace = [&](std::size_t index) {
        // A marker without a view gives false, so the caller's ASSERT_TRUE names the case instead
        // of tapping on nothing.
        auto view = map->viewForMarker(*home->nearPOIAnnotations.at(index));
        return view && test::tapAt(view, {view->bounds().width() / 2, view->bounds().height() - 3});
    };
    // After the tap on 地点1 (the map centres on it): nothing, a drag, a tap on 地点2, or a
    // second tap on 地点1 (the map stands on it already: no centring) and a drag. Then the
    // geocodings of the moves are answered in the order given (0 the first centring, 1 the next
    // move).
    enum class Then { Nothing, Drag, TapAnother, TapAgainThenDrag };
    const struct {
        const char* what;
        Then then;
        std::vector<std::size_t> answered;
        const char* named;
    } cases[] = {
        {"the centring alone", Then::Nothing, {0}, "地点1"},
        {"a drag, answers in order", Then::Drag, {0, 1}, "解放路2号"},
        {"a drag, answers reversed", Then::Drag, {1, 0}, "解放路2号"},
        {"a drag, the centring's answer never comes", Then::Drag, {1}, "解放路2号"},
        {"a second nearby place", Then::TapAnother, {0, 1}, "地点2"},
        {"a second nearby place, answers reversed", Then::TapAnother, {1, 0}, "地点2"},
        {"the same place again, then a drag", Then::TapAgainThenDrag, {0, 1}, "解放路2号"},
    };
    for (const auto& c : cases) {
        // Each case starts over at the first spot, named, with its nearby places.
        map->setCenterCoordinate({30.5812, 114.2978});
        settle();
        client->answer(client->aroundSearches.back(), nearby(3));
        // The starting spot's geocoding is answered before the tap, so the case begins with the
        // pin named.
        client->answer(client->reGeocodes.back(), geocoded("人民政府"));
        ASSERT_EQ(headerText(0), "人民政府") << c.what;
        // The client keeps the requests of all cases; this marks where those of the present one
        // begin.
        const auto before = client->reGeocodes.size();

        ASSERT_TRUE(tapPlace(1)) << c.what;
        settle();
        if (c.then == Then::TapAnother) {
            ASSERT_TRUE(tapPlace(2)) << c.what;
            settle();
        }
        if (c.then == Then::TapAgainThenDrag) {
            ASSERT_TRUE(tapPlace(1)) << c.what;
            settle();
        }
        if (c.then == Then::Drag || c.then == Then::TapAgainThenDrag) {
            // Grabbed beside the pin.
            const ui::Point from{60, map->bounds().height() / 2 + 80};
            // The drag ends 30 to the right and 60 up, so the map comes to rest on a new centre
            // and asks again.
            ASSERT_TRUE(test::drag(map, from, {from.x + 30, from.y - 60})) << c.what;
            settle();
        }
        const std::vector moves(client->reGeocodes.begin() + before, client->reGeocodes.end());
        // Only the first row has one request. Tapping the same place twice adds none, so that row
        // still has two: the centring and the drag.
        ASSERT_EQ(moves.size(), c.then == Then::Nothing ? 1u : 2u) << c.what;
        // 解放路1号 answers the centring and is expected in no row, so it would give away a skip that
        // failed. 解放路2号 is right only when the second move was a drag.
        for (const std::size_t move : c.answered)
            client->answer(moves.at(move), geocoded(move == 0 ? "解放路1号" : "解放路2号"));

        const auto centre = map->centerCoordinate();
        EXPECT_EQ(headerText(0), c.named) << c.what;
        const auto& pin = *home->btnDTZ->currentAddress;
        EXPECT_EQ(pin.mName, c.named) << c.what;
        // The pick-up is where the map stands, as the car poll (and the booking) send it.
        EXPECT_EQ(pin.mLatitude, static_cast<float>(centre.latitude)) << c.what;
        EXPECT_EQ(pin.mLongitude, static_cast<float>(centre.longitude)) << c.what;
        // A fresh car poll is needed here, since an earlier one would still carry the position of
        // the case before.
        ASSERT_TRUE(pollOnce());
        EXPECT_EQ(backend.lastRequestTo(kCars)->field("fPLat"),
                  base::Format::printfF(static_cast<float>(centre.latitude)))
            << c.what;
    }
}

TEST_F(HomeMapTest, ReturningWithAChosenStartCentresOnItWithOneSkippedReport) {
    ASSERT_TRUE(showHomeAt(30.5812, 114.2978));
    auto client = search();
    client->answer(client->reGeocodes.back(), geocoded("人民政府"));

    // Tapping the header's start row notes that a start is being chosen and opens the place
    // search.
    home->clickHeaderShowAddressViewCell(0);
    EXPECT_TRUE(home->isSetStartAddress);
    advance(1);  // the place search page is pushed
    auto start = place("青澜大厦", 30.5775f, 114.3012f);
    // The chosen place is handed over while the search page still covers the home screen; the map
    // is checked only after the return.
    home->senBeginWhenPop(start);
    // Counted between the handing over and the return, so that the one request expected below is
    // that of the centring.
    const auto geocodes = client->reGeocodes.size();
    nav->popViewController(false);
    settle();
    advance(1);
    EXPECT_EQ(home->mapView->mapView->centerCoordinate(),
              (sdk::MapCoordinate{start->mLatitude, start->mLongitude}));
    EXPECT_FALSE(home->mapView->mapView->isAnimatingCamera());
    ASSERT_EQ(client->reGeocodes.size(), geocodes + 1);  // exactly one report
    client->answer(client->reGeocodes.back(), geocoded("解放路123号"));
    EXPECT_EQ(headerText(0), "青澜大厦");
    // The pin holds the very object that was handed over, not a copy with the same values, and the
    // geocoding has not replaced it.
    EXPECT_EQ(home->btnDTZ->currentAddress, start);

    ASSERT_TRUE(pollOnce());
    const auto sent = backend.lastRequestTo(kCars);
    // The poll sends the position of the chosen place itself, printed from its float, and not one
    // taken from the geocoding's answer.
    EXPECT_EQ(sent->field("fPLat"), base::Format::printfF(start->mLatitude));
    EXPECT_EQ(sent->field("fPLon"), base::Format::printfF(start->mLongitude));
}

TEST_F(HomeMapTest, TheRealServiceNamesTheCityCentre) {
    // Switched before the home screen is built, so no request goes to the client that waits for
    // answers by hand.
    useTheBackendsMapSearch();
    showHome();
    ASSERT_TRUE(closeBanners());
    advance(1);
    position->sendFix(30.5810, 114.2980);
    ASSERT_TRUE(waitFor([&] { return headerText(0) == "人民政府"; }));
    // The name and the nearby places come from separate requests, so each gets its own wait.
    ASSERT_TRUE(waitFor([&] { return home->nearPOIAnnotations.size() == 3; }));
    EXPECT_EQ(home->userCity, "江宁省");
}

}  // namespace
