/*
 * Drives the home screen against a scripted backend, a fake map search and a clock the test moves
 * by hand, to pin down how it polls for nearby cars. The usual path is to show the screen, script
 * an answer for kCars, advance to a tick, and then compare request counts, sent fields and the
 * markers on the map. An answer has to be scripted before the tick that asks for it. The later
 * tests cover the screen while another one is on top, when it must neither poll nor draw.
 */
#include "tests/support/HomeScreenTest.h"

namespace {

using HomePollTest = test::HomeScreenTest;

// Two taxis, three "zhuan" cars and no list for designated drivers, so the three types give 2, 3
// and 0 markers and a count alone tells which list is drawn.
base::Json carsAnswer() {
    // The latitude goes out as text and the longitude as a number, so a car reaches the map only
    // if both forms are read.
    auto car = [](const char* lat, double lon) {
        return base::Json{{"latitude", lat}, {"longitude", lon}};
    };
    return {{"flag", 1},
            {"taxi", base::Json::array({car("30.5801", 114.2970), car("30.5822", 114.2990)})},
            {"zhuan", base::Json::array({car("30.5811", 114.2960), car("30.5815", 114.2965),
                                         car("30.5830", 114.2999)})}};  // no designated drivers
}

TEST_F(HomePollTest, PollsEveryTwoSecondsWithThePinsPlaceAndNoSignIn) {
    showHome();
    advance(1.9);
    ASSERT_TRUE(waitForAnswers());  // a poll sent too early would be counted by now
    EXPECT_EQ(backend.requestCount(kCars), 0u);
    // 1.9 + 0.1 reaches the first tick at two seconds; the step above shows that nothing goes out
    // before it.
    advance(0.1);
    ASSERT_TRUE(waitFor([&] { return backend.requestCount(kCars) == 1; }));
    auto sent = backend.lastRequestTo(kCars);
    ASSERT_TRUE(sent);
    // While the pin has no place both are zero, as "%f" writes it; signed out or not, no
    // user id or token goes with it.
    EXPECT_EQ(sent->field("fPLat"), "0.000000");
    EXPECT_EQ(sent->field("fPLon"), "0.000000");
    EXPECT_FALSE(sent->has("uid"));
    EXPECT_FALSE(sent->has("token"));

    // The map settled: its centre's place becomes the pin's, and the next poll sends it.
    position->sendFix(30.5812, 114.2978);
    ASSERT_FALSE(search()->reGeocodes.empty());
    // The pin keeps the name without its city, so "青澜市人民政府" becomes "人民政府" below.
    search()->answer(search()->reGeocodes.back(), geocoded("青澜市人民政府"));
    ASSERT_TRUE(home->btnDTZ->currentAddress);
    EXPECT_EQ(home->btnDTZ->currentAddress->mName, "人民政府");
    // A tick that finds a request still out sends nothing, so the first poll has to finish before
    // another can be expected.
    ASSERT_TRUE(waitFor([&] { return !home->isUpdatingCarLocation; }));
    ASSERT_TRUE(pollOnce());
    sent = backend.lastRequestTo(kCars);
    EXPECT_EQ(sent->field("fPLat"), "30.581200");  // the map's centre, not the geocoder's point
    // The place is held in single precision: the float nearest to 114.2978 is about 114.2977982,
    // which prints with six decimals as 114.297798. For 30.5812 the error is too small to show.
    EXPECT_EQ(sent->field("fPLon"), "114.297798");
    EXPECT_EQ(headerText(0), "人民政府");
}

TEST_F(HomePollTest, OneRequestAtATimeAndAFailureWaitsForTheNextTick) {
    showHome();
    // The answer comes only after the second tick.
    backend.scriptOnce(kCars, fake::FakeAnswer::json(carsAnswer()).heldUntil(clock->now() + 4.5));
    // Ticks fall at 2 and 4 seconds and the answer is due at 4.5, so the second tick finds the
    // request out and the half second below releases the answer before a third tick.
    advance(2);
    EXPECT_TRUE(home->isUpdatingCarLocation);
    advance(2);  // a tick while the answer is out sends nothing
    EXPECT_TRUE(home->isUpdatingCarLocation);
    advance(0.5);
    ASSERT_TRUE(waitFor([&] { return !home->isUpdatingCarLocation; }));
    EXPECT_EQ(backend.requestCount(kCars), 1u);
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearTaxi), 2u);

    // A failed poll and an empty answer differ: the failure keeps the two taxis, while the
    // successful answer with an empty list further down removes them.
    backend.scriptOnce(kCars, fake::FakeAnswer::serverError());
    ASSERT_TRUE(pollOnce());
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearTaxi), 2u);  // kept as they were
    EXPECT_TRUE(logContains("服务器异常，请稍候重试"));            // dropped from the screen
    backend.script(kCars, fake::FakeAnswer::json({{"flag", 1}, {"taxi", base::Json::array()}}));
    ASSERT_TRUE(pollOnce());
    // The held poll, the failed one and the empty one make three; the skipped tick added none.
    EXPECT_EQ(backend.requestCount(kCars), 3u);
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearTaxi), 0u);
    EXPECT_TRUE(home->carAnnotations.empty());
}

TEST_F(HomePollTest, OneAnswerPutsAtMostTheCapOfCarsOnTheMap) {
    showHome();
    ASSERT_TRUE(closeBanners());
    base::Json taxis = base::Json::array();
    // The 5000 latitudes all differ, by 0.000001 degrees a step, so merging equal places could not
    // be what brings the count down to the cap.
    for (int i = 0; i < 5000; ++i)
        taxis.push_back({{"latitude", 30.58 + i * 1e-6}, {"longitude", 114.29}});
    backend.script(kCars, fake::FakeAnswer::json({{"flag", 1}, {"taxi", taxis}}));
    ASSERT_TRUE(pollOnce());
    EXPECT_EQ(home->carAnnotations.size(), HomePageViewController::kMaxCarMarkers);
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearTaxi),
              HomePageViewController::kMaxCarMarkers);
}

TEST_F(HomePollTest, TheTypeSwitchShowsTheLastAnswersCarsAtOnceAndZooms) {
    showHome();
    ASSERT_TRUE(closeBanners());
    auto selector = home->dacheTypeSelectView;
    auto item = [&](int i) {
        return selector->viewWithTag(JNDacheTypeSelectView::kButtonTagBase + i);
    };
    // The item's index is not the car type: item 0 selects type 1 and item 1 selects type 0.
    ASSERT_TRUE(test::tap(item(0)));  // before any answer: nothing to show
    EXPECT_EQ(home->carType, 1);
    EXPECT_TRUE(home->carAnnotations.empty());

    backend.script(kCars, fake::FakeAnswer::json(carsAnswer()));
    ASSERT_TRUE(pollOnce());
    // The tap made before any answer still counts: type 1 is selected, so this answer draws its
    // three "zhuan" cars rather than the two taxis.
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearVIPCar), 3u);
    struct Case {
        int item, carType;
        double zoom;
        long tag;
        std::size_t cars;
    } cases[] = {
        {1, 0, 16, JNCustomAnnotation::kNearTaxi, 2},
        {2, 2, 14, JNCustomAnnotation::kNearDesignatedDriver, 0},
        {0, 1, 15, JNCustomAnnotation::kNearVIPCar, 3},
        {0, 1, 15, JNCustomAnnotation::kNearVIPCar, 3},  // the same item again
    };
    // The loop asks for no new poll, so the markers must come from the answer the screen kept.
    for (const auto& c : cases) {
        ASSERT_TRUE(test::tap(item(c.item)));
        EXPECT_EQ(home->carType, c.carType);
        EXPECT_EQ(home->mapView->mapView->zoomLevel(), c.zoom);
        EXPECT_EQ(home->carAnnotations.size(), c.cars);
        EXPECT_EQ(markersWithTag(c.tag), c.cars);
        // The sum over the three tags equals the chosen type's count only if the markers of the
        // type shown before were taken off.
        EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearTaxi) +
                      markersWithTag(JNCustomAnnotation::kNearVIPCar) +
                      markersWithTag(JNCustomAnnotation::kNearDesignatedDriver),
                  c.cars);
    }
}

TEST_F(HomePollTest, ThePollStopsWhileAnotherScreenIsShownAndTheCarsComeBack) {
    showHome();
    backend.script(kCars, fake::FakeAnswer::json(carsAnswer()));
    ASSERT_TRUE(pollOnce());
    ASSERT_EQ(home->carAnnotations.size(), 2u);
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    EXPECT_FALSE(home->isPolling());
    EXPECT_FALSE(home->btnDTZ);
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearTaxi), 0u);
    // Counted after the screen has gone; the six seconds that follow would hold three ticks if
    // polling went on.
    const auto sent = backend.requestCount(kCars);
    advance(6);
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(backend.requestCount(kCars), sent);
    nav->popViewController(false);
    settle();
    EXPECT_TRUE(home->isPolling());
    EXPECT_TRUE(home->btnDTZ);
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearTaxi), 2u);
    // Coming back sets zoom 17, which is none of the levels 14, 15 and 16 that the type switch
    // uses.
    EXPECT_EQ(home->mapView->mapView->zoomLevel(), 17);
}

TEST_F(HomePollTest, ComingBackGeocodesTheUnmovedCentreIntoTheNewPinAndPollsWithIt) {
    showHome();
    position->sendFix(30.5812, 114.2978);
    search()->answer(search()->reGeocodes.back(), geocoded("青澜市人民政府"));
    backend.script(kCars, fake::FakeAnswer::json(carsAnswer()));
    ASSERT_TRUE(pollOnce());
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    // The pin is dropped when the screen leaves and made anew on return, so its address has to be
    // asked for again; this count shows that exactly one request does that.
    const auto asked = search()->reGeocodes.size();
    nav->popViewController(false);
    settle();
    ASSERT_EQ(search()->reGeocodes.size(), asked + 1) << "the unmoved map reports no change";
    EXPECT_NEAR(search()->reGeocodes.back()->location.latitude, 30.5812, 1e-6);
    search()->answer(search()->reGeocodes.back(), geocoded("青澜市人民政府"));
    ASSERT_TRUE(home->btnDTZ->currentAddress);
    ASSERT_TRUE(pollOnce());
    auto sent = backend.lastRequestTo(kCars);
    EXPECT_EQ(sent->field("fPLat"), "30.581200");
    EXPECT_EQ(sent->field("fPLon"), "114.297798");
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearTaxi), 2u);
    EXPECT_FALSE(search()->aroundSearches.empty()) << "nearby places are asked for again";
}

TEST_F(HomePollTest, AnswersArrivingAfterTheScreenLeftDrawNothingOnTheNextScreensMap) {
    showHome();
    position->sendFix(30.5812, 114.2978);
    ASSERT_FALSE(search()->aroundSearches.empty());
    const auto nearbyAsked = search()->aroundSearches.back();
    // The tick sends the poll and its answer is due half a second later, which leaves time to push
    // the other screen in between.
    const double answeredAt = clock->now() + HomePageViewController::kPollSeconds + 0.5;
    backend.scriptOnce(kCars, fake::FakeAnswer::json(carsAnswer()).heldUntil(answeredAt));
    advance(HomePageViewController::kPollSeconds);
    ASSERT_TRUE(home->isUpdatingCarLocation);
    // Both the car poll and the nearby search are still out when the screen is covered.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    advance(0.5);
    // The flag clears once the car answer has been handled, so the zero counts below are not
    // simply read too early.
    ASSERT_TRUE(waitFor([&] { return !home->isUpdatingCarLocation; }));
    search()->answer(nearbyAsked, nearby(3));
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearTaxi), 0u);
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kNearPOI), 0u);
}

}  // namespace
