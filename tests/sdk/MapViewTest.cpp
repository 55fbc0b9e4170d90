/*
 * Exercises the map's projection, camera, markers and region reports in a test window. Setters
 * change the reported centre and zoom at once, while the drawn camera may still be moving towards
 * them. Reports to the delegate are posted for later, so tests call settle() or advance() before
 * reading RecordingDelegate's counters. The same delegate supplies the marker views and asks the
 * map's reuse queue first, so viewsMade counts fresh views alone. Tests interested in a later
 * change let the first camera setup settle and then zero the counters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdk/MapDefaultMarkerView.h"
#include "platform/sdk/MapProjection.h"
#include "platform/sdk/MapView.h"
#include "tests/support/UiTest.h"
#include "tests/support/UserActions.h"

namespace {

// Records what the map reports, and hands out plain views with reuse.
struct RecordingDelegate : sdk::MapViewDelegate {
    int willChange = 0;
    int didChange = 0;
    std::vector<bool> animatedFlags;
    std::vector<sdk::MapMarkerViewPtr> selected;
    int viewsMade = 0;
    // When false, the delegate returns null and the map has to find a view by itself.
    bool giveViews = true;
    ui::Size viewSize{30, 40};
    // Added to the marker's point to give the view's centre. A negative y lifts the view, so a
    // pin's lower end stays near the point.
    ui::Point viewOffset{0, -16};

    sdk::MapMarkerViewPtr mapViewViewForMarker(
        sdk::MapView& map, const std::shared_ptr<sdk::MapMarker>& marker) override {
        if (!giveViews) return nullptr;
        // A reused view still belongs to its former marker at this point. The delegate does not
        // rebind it; the map does, as the reuse test checks through view->marker().
        auto view = map.dequeueReusableMarkerView("car");
        if (!view) {
            view = std::make_shared<sdk::MapMarkerView>(marker, "car");
            ++viewsMade;
        }
        // Set on reused views too, because the fitting test changes size and offset between passes
        // and gets old views back from the queue.
        view->setBounds({0, 0, viewSize.width, viewSize.height});
        view->setCenterOffset(viewOffset);
        return view;
    }
    void mapViewRegionWillChange(sdk::MapView&, bool) override { ++willChange; }
    void mapViewRegionDidChange(sdk::MapView&, bool animated) override {
        ++didChange;
        animatedFlags.push_back(animated);
    }
    void mapViewDidSelectMarkerView(sdk::MapView&, const sdk::MapMarkerViewPtr& view) override {
        selected.push_back(view);
    }
};

class MapViewTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The tests count on this size: its centre is (187.5, 250), where a marker at the camera's
        // centre has to appear.
        map = sdk::MapView::create({0, 0, 375, 500});
        window->addSubview(map);
        delegate = std::make_shared<RecordingDelegate>();
        map->setDelegate(delegate);
    }
    std::shared_ptr<sdk::MapView> map;
    std::shared_ptr<RecordingDelegate> delegate;
};

// The world is a square with sides of 256 * 2^zoom points, its origin at the north-west corner and
// y growing southwards. At zoom 2 the side is 1024, so latitude -85.05112878, the southern edge,
// at longitude 0 gives (512, 1024). That latitude is where the Mercator square ends.
TEST(MapProjectionTest, WorldOf256PointsAtZoomZero) {
    struct Case {
        sdk::MapCoordinate coordinate;
        double zoom, x, y;
    } cases[] = {
        {{0, 0}, 0, 128, 128},
        {{0, -180}, 0, 0, 128},
        {{0, 180}, 1, 512, 256},
        {{85.05112878, 0}, 0, 128, 0},
        {{-85.05112878, 0}, 2, 512, 1024},
    };
    for (const auto& c : cases) {
        const auto p = sdk::MapProjection::toWorld(c.coordinate, c.zoom);
        EXPECT_NEAR(p.x, c.x, 1e-6);
        EXPECT_NEAR(p.y, c.y, 1e-6);
        const auto back = sdk::MapProjection::toCoordinate(p, c.zoom);
        EXPECT_NEAR(back.latitude, c.coordinate.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, c.coordinate.longitude, 1e-9);
    }
}

TEST_F(MapViewTest, CameraStartsAtZeroAndGivesBackWhatWasSet) {
    EXPECT_EQ(map->centerCoordinate(), (sdk::MapCoordinate{0, 0}));
    // The many digits matter: the getter is compared exactly, so the camera has to store the
    // coordinate as given and not recompute it from projected points.
    const sdk::MapCoordinate where{30.5812345678, 114.2978765432};
    map->setCenterCoordinate(where);
    map->setZoomLevel(15.2, true);
    EXPECT_EQ(map->centerCoordinate(), where);
    EXPECT_EQ(map->zoomLevel(), 15.2);
    // The marker's point is the view's centre once centred on it.
    advance(1);
    const auto p = map->pointForCoordinate(where);
    EXPECT_NEAR(p.x, 187.5, 1e-6);
    EXPECT_NEAR(p.y, 250, 1e-6);
}

TEST_F(MapViewTest, AnimatedZoomEndsExactlyOnItsTarget) {
    map->setZoomLevel(15.2);
    settle();
    map->setZoomLevel(17, true);
    // zoomLevel() is already the target while the animation has yet to run;
    // presentationZoomLevel() is what is shown meanwhile.
    EXPECT_EQ(map->zoomLevel(), 17);
    advance(0.1);
    EXPECT_TRUE(map->isAnimatingCamera());
    EXPECT_GT(map->presentationZoomLevel(), 15.2);
    EXPECT_LT(map->presentationZoomLevel(), 17);
    advance(1);
    EXPECT_FALSE(map->isAnimatingCamera());
    // Exact equality: the last step has to set the target itself, not a value interpolated close
    // to it.
    EXPECT_EQ(map->presentationZoomLevel(), 17.0);
}

TEST_F(MapViewTest, ChangesOfOneTurnFoldIntoOneReportPostedAfterwards) {
    map->setZoomLevel(12);
    map->setCenterCoordinate({30.5, 114.3});
    map->setCenterCoordinate({30.6, 114.2});
    // Never from inside the setter.
    EXPECT_EQ(delegate->didChange, 0);
    settle();
    EXPECT_EQ(delegate->didChange, 1);
    EXPECT_EQ(delegate->willChange, 1);
    // A second settle without a change shows that the report is not sent again.
    settle();
    EXPECT_EQ(delegate->didChange, 1);
    // An equal value is no change.
    map->setCenterCoordinate({30.6, 114.2});
    settle();
    EXPECT_EQ(delegate->didChange, 1);
}

TEST_F(MapViewTest, ReportWaitsForTheAnimationAndGoesToTheDelegateOfThatTime) {
    map->setZoomLevel(15.2);
    settle();
    delegate->didChange = 0;
    map->setZoomLevel(17, true);
    map->setCenterCoordinate({30.58, 114.29});  // same turn, no animation: folds in
    settle();
    EXPECT_EQ(delegate->didChange, 0);
    auto next = std::make_shared<RecordingDelegate>();
    // Replaced halfway through the animation. The pending report goes to the new delegate, and the
    // old one hears nothing more.
    map->setDelegate(next);
    advance(0.5);
    EXPECT_EQ(delegate->didChange, 0);
    EXPECT_EQ(next->didChange, 1);
    ASSERT_EQ(next->animatedFlags.size(), 1u);
    // One animated change is enough to mark the folded report as animated, even though the centre
    // was set later without animation.
    EXPECT_TRUE(next->animatedFlags[0]);
}

TEST_F(MapViewTest, ADragReportsOnceWhenItEnds) {
    map->setZoomLevel(16);
    map->setCenterCoordinate({30.58, 114.29});
    settle();
    // Clears the reports of the camera setup above, so the counts below belong to the drag alone.
    delegate->didChange = delegate->willChange = 0;
    const auto before = map->centerCoordinate();
    // The drag moves the camera in several steps, yet one pair of reports has to cover them all.
    ASSERT_TRUE(test::drag(map, {200, 250}, {100, 150}, 6));
    settle();
    EXPECT_EQ(delegate->willChange, 1);
    EXPECT_EQ(delegate->didChange, 1);
    // The content follows the finger: dragging up-left shows what lies down-right.
    EXPECT_LT(map->centerCoordinate().latitude, before.latitude);
    EXPECT_GT(map->centerCoordinate().longitude, before.longitude);
}

TEST_F(MapViewTest, MarkersKeepOneViewAndReuseItByIdentifier) {
    map->setZoomLevel(16);
    map->setCenterCoordinate({30.58, 114.29});
    auto marker = std::make_shared<sdk::MapMarker>(sdk::MapCoordinate{30.58, 114.29});
    map->addMarker(marker);
    // Adding the same marker again must change nothing: one entry, and one view made by the
    // delegate.
    map->addMarker(marker);
    ASSERT_EQ(map->markers().size(), 1u);
    auto view = map->viewForMarker(*marker);
    ASSERT_TRUE(view);
    EXPECT_EQ(delegate->viewsMade, 1);
    // Centred on the point, moved by the offset.
    EXPECT_NEAR(view->center().x, 187.5, 1e-6);
    EXPECT_NEAR(view->center().y, 250 - 16, 1e-6);

    map->removeMarker(marker);
    EXPECT_FALSE(view->superview());
    // Removal takes the view off the map and queues it under its identifier, ready for the next
    // marker.
    EXPECT_EQ(map->reuseQueueSize("car"), 1u);
    auto other = std::make_shared<sdk::MapMarker>(sdk::MapCoordinate{30.581, 114.291});
    map->addMarker(other);
    // The same view object comes back, so viewsMade stays at 1.
    EXPECT_EQ(map->viewForMarker(*other), view);
    EXPECT_EQ(view->marker(), other);
    EXPECT_EQ(delegate->viewsMade, 1);

    // Moving a marker moves its view.
    const auto oldCenter = view->center();
    other->setCoordinate({30.582, 114.291});
    // North is up, so a higher latitude means a smaller y. No settle is needed: the view moves
    // within setCoordinate().
    EXPECT_LT(view->center().y, oldCenter.y);
}

TEST_F(MapViewTest, MarkersWithoutAViewFromTheOwnerGetTheDefaultPin) {
    delegate->giveViews = false;
    auto marker = std::make_shared<sdk::MapMarker>();
    map->addMarker(marker);
    EXPECT_TRUE(std::dynamic_pointer_cast<sdk::MapDefaultMarkerView>(map->viewForMarker(*marker)));
}

TEST_F(MapViewTest, ATapOnAMarkerViewReportsTheSelection) {
    map->setZoomLevel(16);
    map->setCenterCoordinate({30.58, 114.29});
    auto marker = std::make_shared<sdk::MapMarker>(sdk::MapCoordinate{30.58, 114.29});
    map->addMarker(marker);
    settle();
    // Zeroed after the setup has been reported, so a report caused by the tap would be seen.
    delegate->didChange = 0;
    ASSERT_TRUE(test::tap(map->viewForMarker(*marker)));
    ASSERT_EQ(delegate->selected.size(), 1u);
    EXPECT_EQ(delegate->selected[0], map->viewForMarker(*marker));
    settle();
    EXPECT_EQ(delegate->didChange, 0);  // a tap is no drag
}

// The points and the views standing on them: a pin, and a car with the wide note of its minutes
// and distance above it.
TEST_F(MapViewTest, ShowMarkersFitsEveryMarkerAndItsViewInTheView) {
    struct Case {
        ui::Size size;
        ui::Point offset;
    };
    // An offset moves the centre, so the 205 by 82 view with -31 reaches 72 points above its
    // marker, 10 below and 102.5 to each side. The 30 by 40 pin with -16 reaches 36 above and 4
    // below.
    for (const Case& c : {Case{{30, 40}, {0, -16}}, Case{{205, 82}, {0, -31}}}) {
        SCOPED_TRACE(c.size.width);
        delegate->viewSize = c.size;
        delegate->viewOffset = c.offset;
        std::vector<std::shared_ptr<sdk::MapMarker>> markers;
        for (auto at : {sdk::MapCoordinate{30.55, 114.25}, sdk::MapCoordinate{30.62, 114.33},
                        sdk::MapCoordinate{30.58, 114.40}}) {
            markers.push_back(std::make_shared<sdk::MapMarker>(at));
        }
        map->addMarkers(markers);
        map->showMarkers(markers, true);
        // Lets the animated fit finish, as the points and frames are read from the camera as
        // shown.
        advance(1);
        for (const auto& m : markers) {
            const auto p = map->pointForCoordinate(m->coordinate());
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, 375);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y, 500);
            // A point inside the map is not enough: a marker near the edge could still have its
            // wide view cut off.
            const ui::Rect frame = map->viewForMarker(*m)->frame();
            EXPECT_GE(frame.minX(), 0);
            EXPECT_LE(frame.maxX(), 375);
            EXPECT_GE(frame.minY(), 0);
            EXPECT_LE(frame.maxY(), 500);
        }
        // Zooming far out would satisfy all the checks above, so the fit also has to stay
        // reasonably close.
        EXPECT_GT(map->zoomLevel(), 10);
        // Empties the map for the next size; otherwise these markers would still stand there with
        // views of the old one.
        map->removeMarkers(markers);
    }
}

}  // namespace
