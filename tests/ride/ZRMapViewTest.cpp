/*
 * Runs the ride map against a fake position source and checks its camera, its region reports and
 * the views it builds for markers. The map is a shared instance, so the fixture drops the old one,
 * takes another, wires a recording delegate and lets the opening zoom finish before a test starts.
 * Positions then enter through the fake client and markers through the add and remove calls, while
 * results are read from the inner map view and from the delegate's lists. Much of the state is
 * global, which is why tear-down resets it.
 */
#include <gtest/gtest.h>

#include "platform/base/Random.h"
#include "platform/sdk/MapDefaultMarkerView.h"
#include "src/model/MapModel.h"
#include "src/ride/CalledCarAnnotationView.h"
#include "src/ride/NearPOIAnnotationView.h"
#include "src/ride/ZRMapView.h"
#include "tests/support/FakePositionClient.h"
#include "tests/support/UiTest.h"
#include "tests/support/UserActions.h"

namespace {

struct Owner : ZRMapViewDelegate {
    std::vector<bool> reports;
    std::vector<std::shared_ptr<MapModel>> taps;
    void zrMapViewDidChangedRegion(ZRMapView&, bool flag) override { reports.push_back(flag); }
    void zrMapView(ZRMapView&, const std::shared_ptr<MapModel>& poi) override {
        taps.push_back(poi);
    }
};

// A stand-in for the called car's view, so the map's in-place update can be seen.
struct CarView : CalledCarAnnotationView {
    using CalledCarAnnotationView::CalledCarAnnotationView;
    long carType = -1;
    std::any object;
    int objectSets = 0;
    void setCarType(long type) override { carType = type; }
    void setObject(const std::any& o) override {
        object = o;
        // Counting the calls shows that an update reached the existing view, which the stored
        // value alone could not prove.
        ++objectSets;
    }
};

class ZRMapViewTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        position = FakePositionClient::install();
        // The shared map outlives a single test, so it is dropped before the next one is
        // requested. The fake position client goes in first, because the map starts asking for
        // positions during set-up.
        ZRMapView::setShared(nullptr);
        map = ZRMapView::sharedZRMapView();
        map->setFrame({0, 0, 375, 539});
        window->addSubview(map);
        owner = std::make_shared<Owner>();
        map->delegate = owner;
        map->initMapView();
        advance(1);  // the zoom animation and its report
        // The opening zoom has already produced a report. Clearing the list here lets a test
        // compare it with exact contents.
        owner->reports.clear();
    }
    void TearDown() override {
        ZRMapView::setShared(nullptr);
        // The maker and the random seed are process-wide, so a test that registers its own car
        // view or fixes the seed must not pass them on to the next test.
        CalledCarAnnotationView::registerMaker({}, {});
        base::Random::seedFromSystem();
        FakePositionClient::uninstall();
        UiTest::TearDown();
    }
    std::shared_ptr<JNCustomAnnotation> poiMarker(const std::string& name) {
        auto place = std::make_shared<MapModel>();
        place->mName = name;
        // The coordinates are float literals, so the marker carries the rounded values.
        // Comparisons with this place need the same float literal.
        place->mLatitude = 30.5903f;
        place->mLongitude = 114.3230f;
        auto marker = JNCustomAnnotation::create({place->mLatitude, place->mLongitude},
                                                 JNCustomAnnotation::kNearPOI);
        marker->object = place;
        return marker;
    }
    std::shared_ptr<FakePositionClient> position;
    std::shared_ptr<ZRMapView> map;
    std::shared_ptr<Owner> owner;
};

TEST_F(ZRMapViewTest, TheMapReachesTwentyPointsBeyondTheViewAndStartsAtZero) {
    // The map starts 20 points above the view and ends 20 below it: 539 + 40 = 579. After the
    // resize the same rule gives 400 + 40 = 440.
    EXPECT_EQ(map->mapView->frame(), (ui::Rect{0, -20, 375, 579}));
    map->setFrame({0, 0, 320, 400});
    EXPECT_EQ(map->mapView->frame(), (ui::Rect{0, -20, 320, 440}));
    EXPECT_EQ(map->mapView->centerCoordinate(), (sdk::MapCoordinate{0, 0}));
    EXPECT_EQ(map->mapView->zoomLevel(), 17);
    EXPECT_GE(position->startCount(), 1);
}

TEST_F(ZRMapViewTest, TheFirstFixCentresTheMapAndReportsYesOnce) {
    position->sendFix(30.5812, 114.2978);
    // Told at once by the map view itself...
    ASSERT_EQ(owner->reports, std::vector<bool>{true});
    EXPECT_EQ(map->mapView->centerCoordinate(), (sdk::MapCoordinate{30.5812, 114.2978}));
    ASSERT_TRUE(map->userAnnotation());
    EXPECT_TRUE(map->mapView->viewForMarker(*map->userAnnotation()));
    settle();  // ...then by the map's own region report of that centring.
    EXPECT_EQ(owner->reports.size(), 2u);

    // Later fixes move the marker, not the map, unless asked to.
    owner->reports.clear();
    position->sendFix(30.6, 114.3);
    settle();
    EXPECT_TRUE(owner->reports.empty());
    EXPECT_EQ(map->mapView->centerCoordinate(), (sdk::MapCoordinate{30.5812, 114.2978}));
    // Two positions have arrived by now, and the passenger's marker must have been moved or
    // replaced, not added a second time.
    EXPECT_EQ(map->mapView->markers().size(), 1u);  // the passenger marker once
    map->shouldCenterUserLocation = true;
    position->sendFix(30.61, 114.31);
    // Read without settling: the centre has to change as soon as the position arrives.
    EXPECT_EQ(map->mapView->centerCoordinate(), (sdk::MapCoordinate{30.61, 114.31}));
}

TEST_F(ZRMapViewTest, InitMapViewZoomsOnlyWhenNotAtSeventeen) {
    EXPECT_FALSE(map->mapView->isAnimatingCamera());
    map->initMapView();
    EXPECT_FALSE(map->mapView->isAnimatingCamera());
    // Moving away from 17 and waiting for the animation to end gives the next call something to
    // do. Otherwise the running animation could be mistaken for the one under test.
    map->mapView->setZoomLevel(14, true);
    advance(1);
    map->initMapView();
    EXPECT_TRUE(map->mapView->isAnimatingCamera());
    // The zoom level reads as its target while the animation is still running. The presentation
    // level is the one that gets there later.
    EXPECT_EQ(map->mapView->zoomLevel(), 17);
    advance(1);
    EXPECT_EQ(map->mapView->presentationZoomLevel(), 17);
}

TEST_F(ZRMapViewTest, ANearbyPlaceTapCentresOnItAndTheNextReportCarriesNo) {
    auto marker = poiMarker("东湖公园");
    // Centring on the place first brings its marker view on screen, where a tap can hit it. The
    // report of this move is cleared before the tap.
    map->mapView->setCenterCoordinate({30.5903, 114.3230});
    map->addAnnotation(marker);
    settle();
    owner->reports.clear();
    ASSERT_TRUE(test::tap(map->mapView->viewForMarker(*marker)));
    ASSERT_EQ(owner->taps.size(), 1u);
    EXPECT_EQ(owner->taps[0]->mName, "东湖公园");
    EXPECT_EQ(map->mapView->centerCoordinate().latitude, 30.5903f);
    settle();
    map->mapView->setCenterCoordinate({30.5, 114.2});
    settle();
    // The tap's own centring reports false, and the unrelated move after it reports true again, so
    // the flag covers one report and is then restored.
    EXPECT_EQ(owner->reports, (std::vector<bool>{false, true}));
}

TEST_F(ZRMapViewTest, MarkerViewsFollowTheirKind) {
    struct Case {
        long tag;
        const char* reuse;
        ui::Size size;
        // An offset of -16 lifts a 40-point view so that its bottom edge lies 20 - 16 = 4 points
        // below the coordinate. Views with a zero offset are centred on it.
        ui::Point offset;
    } cases[] = {
        {JNCustomAnnotation::kPassenger, "userAnnotationReuseIndetifier", {26, 26}, {0, 0}},
        {JNCustomAnnotation::kNearTaxi, "NearCarAnnotationReuseIndetifier", {30, 40}, {0, -16}},
        {JNCustomAnnotation::kNearVIPCar, "NearCarAnnotationReuseIndetifier", {30, 40}, {0, -16}},
        {JNCustomAnnotation::kNearDesignatedDriver,
         "NearCarAnnotationReuseIndetifier",
         {30, 40},
         {0, -16}},
        {JNCustomAnnotation::kStart, "startAnnotationReuseIndetifier", {26, 26}, {0, 0}},
    };
    for (const auto& c : cases) {
        auto marker = JNCustomAnnotation::create({30.58, 114.29}, c.tag);
        map->addAnnotation(marker);
        auto view = map->mapView->viewForMarker(*marker);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->reuseIdentifier(), c.reuse);
        EXPECT_EQ(view->bounds().size, c.size);
        EXPECT_EQ(view->centerOffset(), c.offset);
        EXPECT_EQ(view->contentMode(), ui::ContentMode::ScaleAspectFit);
        // Removing the marker before the next row keeps one marker on the map at a time and frees
        // its view for reuse.
        map->removeAnnotation(marker);
    }
    // The nearby cars share one queue: a taxi's old view comes back as a VIP car's.
    auto taxi = JNCustomAnnotation::create({30.58, 114.29}, JNCustomAnnotation::kNearTaxi);
    map->addAnnotation(taxi);
    auto view = map->mapView->viewForMarker(*taxi);
    const auto taxiImage = view->image();
    map->removeAnnotation(taxi);
    auto vip = JNCustomAnnotation::create({30.58, 114.29}, JNCustomAnnotation::kNearVIPCar);
    map->addAnnotation(vip);
    EXPECT_EQ(map->mapView->viewForMarker(*vip), view);
    // The view object is the same but its picture is not, so a reused view has to be set up again
    // for the new kind of car.
    EXPECT_NE(view->image(), taxiImage);
    // Unknown kinds get the map's own view.
    auto other = JNCustomAnnotation::create({30.58, 114.29}, 0);
    map->addAnnotation(other);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<sdk::MapDefaultMarkerView>(map->mapView->viewForMarker(*other)));
}

TEST_F(ZRMapViewTest, NearbyPlaceViewsTakeTheirSizeFromTheNameAndDrawTheirSide) {
    auto longName = poiMarker("一个名字非常非常非常非常非常长的地方");
    map->addAnnotation(longName);
    auto view =
        std::dynamic_pointer_cast<NearPOIAnnotationView>(map->mapView->viewForMarker(*longName));
    ASSERT_TRUE(view);
    // The eighteen-character name gets 120 points of text, and the remaining 32 points of the
    // width belong to the other parts of the view.
    EXPECT_EQ(view->bounds().size, (ui::Size{152, 24}));
    EXPECT_EQ(view->textWidth(), 120);
    // Shown many times, every view shows the side drawn for it this time; the seed makes
    // both sides come up.
    base::Random::seed(7);
    int lefts = 0;
    const int showings = 12;
    for (int i = 0; i < showings; ++i) {
        // Adding a marker that is already on the map could keep its present view, so it is taken
        // off first to force another showing and another draw of the side.
        map->removeAnnotation(longName);
        map->addAnnotation(longName);
        auto v = std::dynamic_pointer_cast<NearPOIAnnotationView>(
            map->mapView->viewForMarker(*longName));
        // The frames depend on the side just drawn, so layout must run before they are read.
        v->layoutIfNeeded();
        const auto dot = v->poiDotImageView()->frame();
        const auto label = v->poiAddressNameLabel()->frame();
        if (v->isLeftLayout()) {
            ++lefts;
            EXPECT_EQ(dot.maxX(), 152);
            EXPECT_LT(label.maxX(), dot.minX());
            EXPECT_NE(v->poiAddressImageVIew()->transform(), ui::AffineTransform::identity());
            // Half the width is 76, so the centre moves 71 points to the left and the right edge,
            // where the dot sits, ends 5 points past the coordinate. The other side mirrors this
            // with +71.
            EXPECT_EQ(v->centerOffset().x, 5 - 76);
        } else {
            EXPECT_EQ(dot.minX(), 0);
            EXPECT_GT(label.minX(), dot.maxX());
            EXPECT_EQ(v->poiAddressImageVIew()->transform(), ui::AffineTransform::identity());
            EXPECT_EQ(v->centerOffset().x, 76 - 5);
        }
    }
    // A count strictly between 0 and 12 proves that both branches above were checked.
    EXPECT_GT(lefts, 0);
    EXPECT_LT(lefts, showings);
    auto nameless = JNCustomAnnotation::create({30.58, 114.29}, JNCustomAnnotation::kNearPOI);
    map->addAnnotation(nameless);
    EXPECT_EQ(map->mapView->viewForMarker(*nameless)->bounds().size, (ui::Size{34, 24}));
}

TEST_F(ZRMapViewTest, TheCalledCarIsUpdatedInPlaceAndOtherMarkersAreLeftAlone) {
    // The maker has to be in place before the car is added, because adding the marker is what
    // creates the view.
    CalledCarAnnotationView::registerMaker(
        [](std::shared_ptr<sdk::MapMarker> marker, const std::string& id) {
            return std::make_shared<CarView>(std::move(marker), id);
        },
        {205, 82});
    auto car = JNCustomAnnotation::create({30.58, 114.29}, JNCustomAnnotation::kCalledCar);
    car->type = 0;
    car->object = std::string("3分钟");
    map->addAnnotation(car);
    auto view = std::dynamic_pointer_cast<CarView>(map->mapView->viewForMarker(*car));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->centerOffset(), (ui::Point{0, -31}));
    EXPECT_EQ(view->reuseIdentifier(), "WaitingOnCarAnnotationReuseIndetifier");
    car->object = std::string("1分钟");
    map->addAnnotation(car);
    EXPECT_EQ(map->mapView->viewForMarker(*car), view);
    // One set comes from creating the view and one from adding the same marker again. The view
    // pointer is unchanged, so the new text arrived without a rebuild.
    EXPECT_EQ(view->objectSets, 2);
    EXPECT_EQ(std::any_cast<std::string>(view->object), "1分钟");

    auto taxi = JNCustomAnnotation::create({30.58, 114.29}, JNCustomAnnotation::kNearTaxi);
    map->addAnnotation(taxi);
    auto taxiView = map->mapView->viewForMarker(*taxi);
    map->addAnnotation(taxi);
    EXPECT_EQ(map->mapView->viewForMarker(*taxi), taxiView);
    const auto count = map->mapView->markers().size();
    // Empty lists must be accepted by both calls and leave the markers as they are. The explicit
    // type also tells the compiler which list is meant.
    map->addAnnotations(std::vector<std::shared_ptr<JNCustomAnnotation>>{});
    map->removeAnnotations(std::vector<std::shared_ptr<JNCustomAnnotation>>{});
    EXPECT_EQ(map->mapView->markers().size(), count);
}

}  // namespace
