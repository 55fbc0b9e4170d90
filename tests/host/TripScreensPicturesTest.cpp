// The trip screens as a passenger sees them, on the fake back-end and the virtual clock, each
// written as a picture under the build folder (pictures/app/) to be looked at after the tests:
// the waiting screen with its clock and its busy alert, the driver screen with the coming taxi
// and with a VIP car's fare on the marker, and the driver card.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "src/network/Endpoints.h"
#include "src/ride/ZRMapView.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/BaseViewController.h"
#include "src/trip/WaitingForReplyViewController.h"
#include "src/trip/WaitingOnCarAnnotationView.h"
#include "src/trip/WaitingOnTheTrainTableViewCell.h"
#include "src/trip/WaitingOnTheTrainViewController.h"
#include "tests/host/PicturesTest.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserActions.h"
#include "tools/fake_backend/RoutesTrip.h"

namespace {

using base::Json;
using fake::FakeAnswer;

// Where the passenger's position fix, the order's start address and the scripted car positions are
// all taken from.
constexpr double kPickUpLat = 30.5775, kPickUpLon = 114.3012;

// Drives real screens through scripted back-end answers and a clock moved by hand. A test scripts
// the answers, pushes a screen, advances time and then takes its picture, so the scripts must be
// in place before the request that needs them.
class TripScreensPicturesTest : public hosttest::PicturesTest<test::ScreenTest> {
  protected:
    void SetUp() override {
        PicturesTest::SetUp();
        signIn();
        nav = BaseNavViewController::create(std::make_shared<BaseViewController>());
        show(nav);
        position->sendFix(kPickUpLat, kPickUpLon);
    }
    // Whether the marker's orange (minutes, fare) shows in the part of the picture.
    static bool hasOrange(const QImage& image) {
        // Stops at the first pixel with red above 220, green from 131 to 174 and blue below 70.
        // For example (240, 150, 30) counts, while white fails on its green and blue.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 220 && c.green() > 130 && c.green() < 175 && c.blue() < 70)
                    return true;
            }
        return false;
    }

    // Opens the driver screen for order 1001. The order, driver and start address are filled in
    // before the push, so the screen has them from the moment it is shown.
    std::shared_ptr<WaitingOnTheTrainViewController> driverScreen(long carType) {
        auto d = WaitingOnTheTrainViewController::create();
        d->setOrderId("1001");
        d->carType = carType;
        d->hasSingleEntity =
            DriverHasSingleEntity::transfromToEntityWithDictionary(fake::TripLife::driver());
        d->startAddress = std::make_shared<MapModel>();
        d->startAddress->mLatitude = static_cast<float>(kPickUpLat);
        d->startAddress->mLongitude = static_cast<float>(kPickUpLon);
        nav->pushViewController(d, false);
        settle();
        return d;
    }
    // Puts the car 0.012 degrees north and 0.008 degrees west of the pick-up point, at 30.5895,
    // 114.2932. The type and start values are passed on to the screen as they are.
    void scriptPosition(int type, int start) {
        backend.script(Endpoints::kDriverPosition, FakeAnswer::json({{"flag", 1},
                                                                     {"data",
                                                                      {{"type", type},
                                                                       {"lat", kPickUpLat + 0.012},
                                                                       {"lon", kPickUpLon - 0.008},
                                                                       {"start", start}}}}));
    }
    // Moves the clock by one polling interval and waits for the position request this causes. The
    // count is taken before the clock moves, so an earlier request cannot satisfy the wait: with
    // one request already made, it waits for the second.
    void tick() {
        const auto asked = backend.requestCount(Endpoints::kDriverPosition);
        advance(WaitingOnTheTrainViewController::kTickSeconds);
        ASSERT_TRUE(waitForRequests(Endpoints::kDriverPosition, asked + 1));
        waitForAnswers();
        settle();
    }
    // Answers the latest route request of each search client that has one and skips clients that
    // never asked, since back() on an empty list is undefined. The length is fixed at 1800; only
    // the duration matters to the tests.
    void answerRoute(std::int64_t seconds) {
        for (const auto& c : searches->clients) {
            if (c->routes.empty()) continue;
            sdk::DrivingRouteResponse response;
            response.route.emplace();
            sdk::DrivingRouteResponse::Path path;
            path.duration = seconds;
            path.distance = 1800;
            response.route->paths.push_back(path);
            c->answer(c->routes.back(), response);
        }
        // Gives the screen a second of virtual time to take the answer in before anything is
        // checked.
        advance(1);
    }

    std::shared_ptr<ui::NavigationController> nav;
};

// Follows one waiting screen through time: a picture at 37 seconds, then another at 179 seconds,
// when the busy alert must be up.
TEST_F(TripScreensPicturesTest, WaitingScreenWithItsClockAndItsBusyAlert) {
    backend.script(Endpoints::kOrderState, FakeAnswer::json({{"flag", 1}, {"status", 1}}));
    auto w = WaitingForReplyViewController::create();
    w->carType = 0;
    w->orderId = "1001";
    w->xiaofei = "5";
    w->maxNoticedDriverCount = 8;
    w->dictioanry = std::make_shared<Json>(
        Json{{"type", "0"}, {"tip", "5"}, {"ismper", "0"}, {"yytime", ""}, {"saymore", ""}});
    nav->pushViewController(w, false);
    settle();
    // A fixed seed makes the head view's random choices the same on each run, so its picture can
    // be compared between builds.
    w->headView->setRandomSeed(3);
    // Time passes in 37 steps of one second, as the clock on the screen would see it, and the
    // label must then read 37.
    for (int i = 0; i < 37; ++i) advance(1);
    const QImage waiting = picture(*window, "waiting");
    EXPECT_EQ(w->headView->lblTime->text(), "37秒");
    EXPECT_TRUE(w->headView->animateImageView->hasRepeatingRotation());
    // A blank or half-painted screen would have few colours; more than 8 shows that real content
    // was drawn.
    EXPECT_GT(coloursIn(waiting), 8u);
    EXPECT_EQ(w->taxiAttachInfoView->currentTip(), "5元");

    // 37 + 142 makes 179 seconds of waiting in all.
    for (int i = 0; i < 142; ++i) advance(1);
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    const QImage busy = picture(*window, "waiting-busy-alert");
    EXPECT_NE(busy, waiting);
    // The alert dims the screen behind it.
    EXPECT_LT(qGray(busy.pixel(20, 1300)), qGray(waiting.pixel(20, 1300)));
}

// Shows the two kinds of marker one after the other on the same navigation controller: a taxi with
// its minutes to arrival, then a car with its fare.
TEST_F(TripScreensPicturesTest, DriverScreenWithTheComingTaxiAndAVIPCarsFare) {
    scriptPosition(0, 0);
    auto taxi = driverScreen(0);
    tick();
    answerRoute(479);
    // The cast gives null when the marker is shown by another kind of view, which the next check
    // turns into a failure.
    auto view = std::dynamic_pointer_cast<WaitingOnCarAnnotationView>(
        taxi->zrMapView()->mapView->viewForMarker(*taxi->carAnnotation));
    ASSERT_TRUE(view);
    // 479 seconds are 7 minutes 59 seconds, and the marker shows whole minutes rounded down.
    EXPECT_EQ(view->timeLabel->text(), "7");
    const QImage coming = picture(*window, "driver-coming-taxi");
    // The crop drops the top 320 pixels, so orange in the upper part of the screen cannot pass for
    // the marker.
    EXPECT_TRUE(hasOrange(coming.copy(0, 320, 750, 1014)));
    nav->popToRootViewController(false);
    settle();

    // Takes away the taxi's position answer, with type 0 and start 0, before the one for the
    // second car is scripted.
    backend.clearScripts();
    scriptPosition(3, 1);
    backend.script(Endpoints::kEverMoney, FakeAnswer::json({{"flag", 1},
                                                            {"data",
                                                             {{"money", "23.50"},
                                                              {"nmoney", "15.60"},
                                                              {"tmoney", "7.90"},
                                                              {"otime", "12"},
                                                              {"length", "5.2"},
                                                              {"et", 0}}}}));
    auto vip = driverScreen(1);
    tick();
    tick();
    // The fare is asked for as a result of the position answers, so the ticks come first and the
    // fare's own answer is waited for separately.
    ASSERT_TRUE(waitForRequests(Endpoints::kEverMoney, 1));
    waitForAnswers();
    advance(1);
    // Without this marker there would be no fare to look for in the picture.
    ASSERT_TRUE(vip->vipCarAnnotation);
    const QImage fare = picture(*window, "driver-vip-fare");
    EXPECT_TRUE(hasOrange(fare.copy(0, 320, 750, 1014)));
    EXPECT_NE(fare, coming);
}

// Paints the card by itself instead of the whole window: 375 x 88 points give 750 x 176 pixels.
TEST_F(TripScreensPicturesTest, DriverCard) {
    auto card = WaitingOnTheTrainTableViewCell::create("WaitingOnDriverCell");
    card->setFrame({0, 0, 375, 88});
    card->setBackgroundColor(ui::Color::white());
    card->setDriver(
        DriverHasSingleEntity::transfromToEntityWithDictionary(fake::TripLife::driver()));
    window->addSubview(card);
    settle();
    const QImage image = picture(*card, "driver-card");
    EXPECT_EQ(image.size(), QSize(750, 176));
    EXPECT_GT(coloursIn(image), 4u);
    // Takes the card off the window again, so that it does not outlive the test as part of the
    // tree.
    card->removeFromSuperview();
}

}  // namespace
