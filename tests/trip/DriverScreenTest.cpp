/*
 * Runs the screen shown while a driver is on the way, against a scripted backend, fake route
 * searches and a virtual clock. Once per tick the screen asks for the car's position; a car still
 * coming leads to a driving-route request, and the answer to that puts the car's marker on the
 * map. A started car drops that marker, and a VIP car then has its fare asked for on later ticks.
 * Tests therefore script the position first, then call tick(), then answerRoute(), and read the
 * marker last. The other tests cover finishing, cancelling and leaving.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <numbers>

#include "platform/base/Format.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "src/common/Hint.h"
#include "src/model/OrderStateDefault.h"
#include "src/model/VIPCarJiJiaEntity.h"
#include "src/payment/PayViewController.h"
#include "src/trip/WaitingOnCarAnnotationView.h"
#include "src/trip/WaitingOnMessageTableViewCell.h"
#include "src/trip/WaitingOnTheTrainTableViewCell.h"
#include "src/trip/WaitingOnTheTrainViewController.h"
#include "tests/trip/TripScreenFixture.h"

namespace {

using base::Json;

// Both values are exact in a float, so the cast in open() loses nothing and the distances come out
// as scripted.
constexpr double kPickUpLat = 30.5, kPickUpLon = 114.25;
// Degrees of latitude for a distance along the meridian on the map's sphere.
double degreesNorth(double metres) {
    // Arc length over radius gives radians, then degrees: 2500 metres is about 0.000392 radians,
    // or 0.02246 degrees.
    return metres / 6378137.0 * 180 / std::numbers::pi;
}

class DriverScreenTest : public TripScreenFixture {
  protected:
    // Fills in the order, the driver and the pick-up point before the push, so the screen has them
    // when it appears. It also becomes `screen`, which the marker helpers read, so after a second
    // open() they look at the new screen's map.
    std::shared_ptr<WaitingOnTheTrainViewController> open(long carType) {
        auto d = WaitingOnTheTrainViewController::create();
        d->setOrderId("1001");
        d->carType = carType;
        // Expected again on the payment screen and in the current user after a finish.
        d->xiaofei = 5;
        d->hasSingleEntity =
            DriverHasSingleEntity::transfromToEntityWithDictionary({{"phone", "13900000000"},
                                                                    {"name", "王师傅"},
                                                                    {"license_plate", "京A12345"},
                                                                    {"haopin", 4},
                                                                    {"oc", 128}});
        d->startAddress = std::make_shared<MapModel>();
        d->startAddress->mLatitude = static_cast<float>(kPickUpLat);
        d->startAddress->mLongitude = static_cast<float>(kPickUpLon);
        pushScreen(d);
        screen = d;
        return d;
    }
    // Sets the answer for the position requests that follow, until it is scripted anew. The car
    // stands due north of the pick-up point, so `northMetres` is the whole distance between them.
    // A `start` of 0 is a car still coming, 1 one that has arrived or set off.
    void scriptPosition(int type, int start, double northMetres = 2500) {
        backend.script(kPosition,
                       fake::FakeAnswer::json({{"flag", 1},
                                               {"data",
                                                {{"type", type},
                                                 {"lat", kPickUpLat + degreesNorth(northMetres)},
                                                 {"lon", kPickUpLon},
                                                 {"start", start}}}}));
    }
    // One tick: waits until its position answer (and its fare answer, when asked) are in.
    void tick() {
        // Counted before the clock moves, so the wait is for this tick's answer and an earlier one
        // cannot satisfy it. A failed ASSERT here ends only this helper, not the calling test.
        const auto positions = backend.requestCount(kPosition);
        advance(WaitingOnTheTrainViewController::kTickSeconds);
        ASSERT_TRUE(answered(kPosition, positions + 1));
    }
    // The last request of the last client that has any, or null when no route was asked for. Tests
    // compare the pointers to tell one tick's request from another's.
    std::shared_ptr<const sdk::DrivingRouteRequest> lastRoute() const {
        std::shared_ptr<const sdk::DrivingRouteRequest> found;
        for (const auto& c : searches->clients)
            if (!c->routes.empty()) found = c->routes.back();
        return found;
    }
    // Answers `route` (the latest one asked when none is given).
    void answerRoute(std::int64_t seconds,
                     std::shared_ptr<const sdk::DrivingRouteRequest> route = nullptr) {
        if (!route) route = lastRoute();
        sdk::DrivingRouteResponse response;
        // The route part is optional and starts out empty, so it has to be created before a path
        // can be added.
        response.route.emplace();
        sdk::DrivingRouteResponse::Path path;
        path.duration = seconds;
        // Kept apart from the 2500 metres of the default position: the tests expect 2.50 on the
        // marker, which shows that the distance comes from the position and only the minutes from
        // the route.
        path.distance = 3000;
        response.route->paths.push_back(path);
        // The answer has to go through the client that holds this very request, found by pointer,
        // since an older request may belong to another client than the latest one.
        for (const auto& c : searches->clients)
            if (std::find(c->routes.begin(), c->routes.end(), route) != c->routes.end())
                c->answer(route, response);
        settle();
    }
    // Asks the map for the view it shows for the first marker with this tag. Null means there is
    // no such marker, or that its view is of another class.
    std::shared_ptr<WaitingOnCarAnnotationView> markerView(long tag) const {
        auto map = screen->zrMapView()->mapView;
        for (const auto& m : map->markers()) {
            auto a = std::dynamic_pointer_cast<JNCustomAnnotation>(m);
            if (a && a->tag == tag)
                return std::dynamic_pointer_cast<WaitingOnCarAnnotationView>(
                    map->viewForMarker(*m));
        }
        return nullptr;
    }
    // Counts instead of stopping at the first match, so that a marker added again without removing
    // the old one shows up as 2.
    std::size_t markersWithTag(long tag) const {
        std::size_t n = 0;
        for (const auto& m : screen->zrMapView()->mapView->markers()) {
            auto a = std::dynamic_pointer_cast<JNCustomAnnotation>(m);
            n += a && a->tag == tag;
        }
        return n;
    }
    std::size_t logCount(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& line : logLines()) n += line.find(text) != std::string::npos;
        return n;
    }

    // The screen opened last. markerView() and markersWithTag() dereference it, so open() must
    // come first.
    std::shared_ptr<WaitingOnTheTrainViewController> screen;
};

TEST_F(DriverScreenTest, ShowsTheDriverAndTheMessageForTheCarType) {
    struct Case {
        long carType;
        const char* kind;
    };
    for (const Case& c : std::vector<Case>{{0, "出租车"}, {1, "约租车"}, {2, "代驾"}}) {
        auto d = open(c.carType);
        EXPECT_EQ(d->title(), "等待接驾");
        auto card = std::dynamic_pointer_cast<WaitingOnTheTrainTableViewCell>(
            d->tableView->cellForRow({0, 0}));
        ASSERT_TRUE(card);
        EXPECT_EQ(card->nameLabel->text(), "王师傅・京A12345");
        EXPECT_EQ(card->frame().height(), 88);
        auto message = std::dynamic_pointer_cast<WaitingOnMessageTableViewCell>(
            d->tableView->cellForRow({1, 0}));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->message(), std::string("已有司机接单，请等待司机来接驾，本次行程按照") +
                                          c.kind + "营运正常收费。");
        EXPECT_EQ(message->frame().height(), 72);
        // The table is just as tall as its two rows: 88 for the driver card and 72 for the
        // message.
        EXPECT_EQ(d->tableView->frame(), (ui::Rect{0, 0, 375, 160}));
        // Takes this case's screen away, so the next one opens on the root screen again.
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(DriverScreenTest, FirstPositionRequestGoesOutFiveSecondsAfterShowing) {
    scriptPosition(0, 0);
    open(0);
    // Stops just short of the first tick, to show that nothing is asked for as soon as the screen
    // appears.
    advance(4.9);
    ASSERT_TRUE(waitForAnswers());  // a request sent too early would be counted by now
    EXPECT_EQ(backend.requestCount(kPosition), 0u);
    tick();
    const auto sent = backend.lastRequestTo(kPosition);
    EXPECT_EQ(sent->field("uid"), "25");
    EXPECT_EQ(sent->field("or_id"), "1001");
    // Only the length of the token is checked, not its text.
    EXPECT_EQ(sent->field("token").size(), 48u);
    // A car that has not started has no fare to ask for.
    EXPECT_EQ(backend.requestCount(kFare), 0u);
}

TEST_F(DriverScreenTest, ComingCarShowsDistanceAndWholeRouteMinutes) {
    struct Case {
        std::int64_t routeSeconds;
        const char* minutes;
    };
    scriptPosition(0, 0, 2500);
    open(0);
    // Whole minutes are shown and the remainder is dropped: 479 / 60 gives 7, not 8, and 59
    // seconds gives 0. The three rounds run on one screen, with the position scripted once.
    for (const Case& c : std::vector<Case>{{479, "7"}, {59, "0"}, {60, "1"}}) {
        tick();
        ASSERT_TRUE(lastRoute());
        EXPECT_EQ(lastRoute()->strategy, 0);
        EXPECT_NEAR(lastRoute()->destination.latitude, kPickUpLat, 1e-5);
        answerRoute(c.routeSeconds);
        auto a = screen->carAnnotation;
        ASSERT_TRUE(a);
        // The pointer form of any_cast gives null for another type instead of throwing, so the
        // next line can report it.
        const Json* object = std::any_cast<Json>(&a->object);
        ASSERT_TRUE(object);
        EXPECT_NEAR((*object)["distance"].get<double>(), 2.5, 1e-4);
        EXPECT_EQ((*object)["time"], std::stoi(c.minutes));
        auto view = markerView(JNCustomAnnotation::kCalledCar);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->timeLabel->text(), c.minutes);
        EXPECT_EQ(view->distanceLabel->text(), "距起点还有2.50公里");
        // Still one marker after the second and third round: a new answer must not leave the
        // previous marker behind.
        EXPECT_EQ(markersWithTag(JNCustomAnnotation::kCalledCar), 1u);
    }
}

TEST_F(DriverScreenTest, LateRouteIsShownWithTheLatestDistance) {
    scriptPosition(0, 0, 2500);
    open(0);
    tick();
    const auto first = lastRoute();
    // The car moves from 2500 to 1000 metres while the first route is still unanswered.
    scriptPosition(0, 0, 1000);
    tick();
    // Makes sure the second tick asked for a route of its own; otherwise the answer below would
    // not be a late one.
    ASSERT_NE(lastRoute(), first);
    answerRoute(300, first);  // the first tick's route, come late
    const Json* object = std::any_cast<Json>(&screen->carAnnotation->object);
    ASSERT_TRUE(object);
    // The two values come from different ticks: 1.0 km from the newest position, and 300 / 60 = 5
    // minutes from the older route.
    EXPECT_NEAR((*object)["distance"].get<double>(), 1.0, 1e-4);
    EXPECT_EQ((*object)["time"], 5);
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kCalledCar), 1u);
}

TEST_F(DriverScreenTest, RoutesEachOneTickLateShowTheCarAndFollowIt) {
    open(0);
    std::shared_ptr<const sdk::DrivingRouteRequest> late;
    // Each round after the first answers the route of the round before. At i = 1 the car is at
    // 2600 metres and the late route takes 11 * 60 + 30 = 690 seconds, so the marker reads 11
    // minutes and 2.60 km. At i = 5 it reads 7 minutes and 1.00 km. A screen that dropped an
    // answer whenever a newer request was out would never show the car here.
    for (int i = 0; i < 6; ++i) {
        const double metres = 3000 - 400 * i;
        scriptPosition(0, 0, metres);
        tick();
        const auto asked = lastRoute();
        ASSERT_TRUE(asked);
        ASSERT_NE(asked, late);
        if (!late) {
            // No route has been answered yet, and a position alone puts no marker on the map.
            EXPECT_EQ(markersWithTag(JNCustomAnnotation::kCalledCar), 0u);
        } else {
            // The previous tick's route comes while this tick's is out.
            const int minutes = 12 - i;
            answerRoute(minutes * 60 + 30, late);
            ASSERT_EQ(markersWithTag(JNCustomAnnotation::kCalledCar), 1u) << "tick " << i;
            auto view = markerView(JNCustomAnnotation::kCalledCar);
            ASSERT_TRUE(view);
            EXPECT_EQ(view->timeLabel->text(), std::to_string(minutes)) << "tick " << i;
            EXPECT_EQ(view->distanceLabel->text(),
                      "距起点还有" + base::Format::fixed(metres / 1000, 2) + "公里")
                << "tick " << i;
        }
        // Left unanswered until the next round has sent its own request.
        late = asked;
    }
}

TEST_F(DriverScreenTest, TaxiArrivalIsSaidOnceWhileTheComingCarIsShown) {
    scriptPosition(0, 0);
    open(0);
    tick();
    answerRoute(300);
    // The arrival hint depends on a coming car having been shown, so the marker is checked before
    // the car arrives.
    ASSERT_EQ(markersWithTag(JNCustomAnnotation::kCalledCar), 1u);
    scriptPosition(0, 1, 0);
    tick();
    EXPECT_TRUE(isShowing("司机已到达上车地点"));
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kCalledCar), 0u);
    EXPECT_FALSE(screen->carAnnotation);
    advance(3);  // the hint goes
    // The position still says the car has started. The hint must not come back, as it belongs to
    // the change and not to the state.
    tick();
    EXPECT_FALSE(isShowing("司机已到达上车地点"));
    EXPECT_EQ(backend.requestCount(kFare), 0u);
}

TEST_F(DriverScreenTest, TaxiAlreadyStartedShowsNoMarkerAndNoHint) {
    scriptPosition(0, 1, 0);
    open(0);
    tick();
    EXPECT_FALSE(isShowing("司机已到达上车地点"));
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kCalledCar), 0u);
    // A started car needs no route to the pick-up point, so none is asked for.
    EXPECT_FALSE(lastRoute());
}

TEST_F(DriverScreenTest, StartedVIPCarAsksForTheFareAndShowsIt) {
    // The position's own type may be 1 or 2; both follow the fare path on a screen opened with car
    // type 1, and the screen's car type must stay as it was.
    for (const int type : {1, 2}) {
        scriptPosition(type, 0);
        open(1);
        tick();
        answerRoute(300);
        // The first position with `start` 1 only records the start and takes the coming car off.
        // The fare request waits for the tick after it, so at this point there is neither a fare
        // request nor a fare marker.
        scriptPosition(type, 1, 0);
        tick();
        EXPECT_EQ(screen->carType, 1) << "type " << type;
        EXPECT_TRUE(screen->didVIPCarStarted);
        EXPECT_FALSE(isShowing("司机已到达上车地点"));
        EXPECT_EQ(markersWithTag(JNCustomAnnotation::kCalledCar), 0u);
        EXPECT_EQ(markersWithTag(JNCustomAnnotation::kCalledCarStarted), 0u);
        EXPECT_EQ(backend.requestCount(kFare), 0u);

        // The keys differ from the labels they feed: `length` is the distance in brackets, `otime`
        // the time in brackets, `nmoney` the distance fee and `tmoney` the time fee.
        backend.script(kFare, fake::FakeAnswer::json({{"flag", 1},
                                                      {"data",
                                                       {{"money", "23.50"},
                                                        {"nmoney", "15.60"},
                                                        {"tmoney", "7.90"},
                                                        {"otime", "12"},
                                                        {"length", "5.2"},
                                                        {"et", 0}}}}));
        tick();
        ASSERT_TRUE(answered(kFare, 1));
        EXPECT_EQ(backend.lastRequestTo(kFare)->field("or_id"), "1001");
        auto view = markerView(JNCustomAnnotation::kCalledCarStarted);
        ASSERT_TRUE(view) << "type " << type;
        EXPECT_EQ(view->priceYuanLabel->text(), "23");
        EXPECT_EQ(view->priceDotLabel->text(), ".50");
        EXPECT_EQ(view->distancePriceLabel->text(), "里程费(5.2公里) 15.60元");
        EXPECT_EQ(view->timePriceLabel->text(), "时长费(12) 7.90元");
        nav->popToRootViewController(false);
        settle();
        // The next round counts requests from zero and expects no fare request before the start,
        // so both the scripts and the counts have to be cleared.
        backend.clearScripts();
        backend.clearRequests();
    }
}

TEST_F(DriverScreenTest, BookedTaxiOffersTheWayHomeOnce) {
    struct Case {
        long carType;
        const char* stored;
        bool offered;
        const char* after;
    };
    auto& defaults = base::UserDefaults::standard();
    // The stored flag is used up only by car type 0: "1" offers the button once and turns into
    // "0". The other car types neither offer the button nor touch the flag.
    for (const Case& c : std::vector<Case>{{0, "1", true, "0"},
                                           {0, "0", false, "0"},
                                           {1, "1", false, "1"},
                                           {2, "1", false, "1"}}) {
        defaults.setString("isYuYue", c.stored);
        auto d = open(c.carType);
        EXPECT_EQ(d->bookedTaxiButton != nullptr, c.offered) << c.carType << c.stored;
        EXPECT_EQ(defaults.stringForKey("isYuYue").value_or(""), c.after);
        if (c.offered) {
            // The top edge comes to 667 - 64 - 52 - 72 = 479, for a button 72 points square.
            EXPECT_EQ(d->bookedTaxiButton->frame(), (ui::Rect{30, 667 - 64 - 52 - 72, 72, 72}));
            ASSERT_TRUE(test::tap(d->bookedTaxiButton));
            settle();
            EXPECT_EQ(topScreen(), root);
            // Going home this way leaves the order alone: it is neither finished nor cancelled on
            // the server.
            EXPECT_EQ(backend.requestCount(kStatus), 0u);
        }
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(DriverScreenTest, FinishSendsItsFieldsAndOpensPaymentOnce) {
    scriptPosition(0, 0);
    auto d = open(0);
    // The finish answer takes a while; a position answer comes first and hides the busy
    // indicator while the finish is still out.
    const auto payDetails =
        fake::FakeAnswer::json({{"flag", 1}, {"message", "操作成功"}, {"likemoney", "32.50"}});
    const double tick = WaitingOnTheTrainViewController::kTickSeconds;
    // With T as the time now, the finish is tapped at T + tick - 0.5, the position is asked for at
    // T + tick, and the finish answer is let go at T + tick + 0.5. The half-second gaps fix that
    // order.
    backend.scriptOnce(kStatus, payDetails.heldUntil(clock->now() + tick + 0.5));
    advance(tick - 0.5);
    ASSERT_TRUE(test::tap(d->finishButton));
    EXPECT_TRUE(isShowing("加载中..."));
    EXPECT_FALSE(d->finishButton->isEnabled());
    advance(0.5);
    ASSERT_TRUE(waitFor([&] { return !d->HUD() || !d->HUD()->isShowing(); }));
    // The busy indicator no longer covers the button, so only its disabled state stops a second
    // request. The result of the tap is left unchecked; the request count below decides.
    test::tap(d->finishButton);
    advance(0.5);
    ASSERT_TRUE(waitUntil(
        [&] { return std::dynamic_pointer_cast<PayViewController>(topScreen()) != nullptr; }));
    EXPECT_EQ(backend.requestCount(kStatus), 1u);
    auto pay = std::dynamic_pointer_cast<PayViewController>(topScreen());
    EXPECT_EQ(pay->orderId, "1001");
    EXPECT_EQ(pay->xiaofei, 5);
    EXPECT_TRUE(OrderStateDefault::isFinishOrder());
    auto screens = d->navigationController()->viewControllers();
    // Counts the payment screens in the whole stack, as looking at the top one alone would miss a
    // second push beneath it.
    EXPECT_EQ(std::count_if(
                  screens.begin(), screens.end(),
                  [](const auto& s) { return std::dynamic_pointer_cast<PayViewController>(s); }),
              1);
    const auto sent = backend.lastRequestTo(kStatus);
    // The fields are compared by position, so their order is part of what is expected, as well as
    // there being no fifth one.
    ASSERT_EQ(sent->pairs.size(), 4u);
    EXPECT_EQ(sent->pairs[0], (std::pair<std::string, std::string>{"uid", "25"}));
    EXPECT_EQ(sent->pairs[1], (std::pair<std::string, std::string>{"status", "1"}));
    EXPECT_EQ(sent->pairs[2], (std::pair<std::string, std::string>{"or_id", "1001"}));
    EXPECT_EQ(sent->pairs[3].first, "token");
    EXPECT_EQ(sent->pairs[3].second.size(), 48u);
    // The screen's amount is also written to the stored user, not only handed to the payment
    // screen.
    EXPECT_EQ(ZRLoginDefault::currentUser()->xiaofei.doubleValue(), 5);
}

TEST_F(DriverScreenTest, FailedFinishSaysWhyAndLeavesTheScreenToTryAgain) {
    // A refusal, and a finish that reached no server: the passenger tapped, and is told.
    const std::pair<fake::FakeAnswer, std::string> failures[] = {
        {fake::FakeAnswer::json({{"flag", 0}, {"error", "订单状态错误"}}), "订单状态错误"},
        {fake::FakeAnswer::dropped(), "链接服务器出错"}};
    // One screen takes both failures in turn, which shows that the first leaves it usable: the
    // button works again and the ticking goes on.
    auto d = open(0);
    for (const auto& failure : failures) {
        const std::string& text = failure.second;  // a name a lambda can take, in every compiler
        backend.scriptOnce(kStatus, failure.first);
        test::tap(d->finishButton);
        ASSERT_TRUE(waitFor([&] { return isShowing(text); })) << text;
        EXPECT_TRUE(d->finishButton->isEnabled());
        EXPECT_EQ(topScreen(), d);
        EXPECT_TRUE(d->isTicking());
        // Waits until the message has gone, so the next failure is not judged with the old text
        // still on screen.
        advance(Hint::kToastSeconds + 1);
    }
}

TEST_F(DriverScreenTest, CancelAsksThenSendsStatusZeroAndGoesHome) {
    auto d = open(1);
    auto button = d->navigationItem().rightBarButtonItems().at(0)->customView();
    ASSERT_TRUE(test::tap(button));
    auto alert = alertTitled("取消订单");
    ASSERT_TRUE(alert);
    EXPECT_EQ(
        alert->message(),
        "当前已经有司机接你的订单，请先提前电话告知司机你需要取消订单，Quendal需要你的支持。");
    // Button 0 backs out, and nothing may be sent. Button 1, tapped on a second alert below,
    // confirms.
    test::tap(alert->buttonAtIndex(0));
    settle();
    EXPECT_EQ(backend.requestCount(kStatus), 0u);
    test::tap(button);
    test::tap(alertTitled("取消订单")->buttonAtIndex(1));
    EXPECT_TRUE(isShowing("取消中..."));
    ASSERT_TRUE(until([&] { return topScreen() == root; }));
    // Cancelling and finishing share one request and differ in the status: "0" here, "1" for a
    // finish.
    EXPECT_EQ(backend.lastRequestTo(kStatus)->field("status"), "0");
}

TEST_F(DriverScreenTest, SignInElsewhereGoesHomeWithoutAnAlert) {
    backend.script(kPosition, fake::FakeAnswer::json({{"flag", 0}, {"error", kSignedInElsewhere}}));
    open(0);
    advance(WaitingOnTheTrainViewController::kTickSeconds);
    ASSERT_TRUE(until([&] { return topScreen() == root; }));
    // The return to the root screen has to happen by itself, with no alert left for the user to
    // close.
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(DriverScreenTest, LeavingStopsTheTickAndTakesTheMarkersOff) {
    scriptPosition(0, 0);
    auto d = open(0);
    tick();
    answerRoute(120);
    ASSERT_EQ(markersWithTag(JNCustomAnnotation::kCalledCar), 1u);
    nav->popToRootViewController(false);
    settle();
    EXPECT_FALSE(d->isTicking());
    EXPECT_EQ(markersWithTag(JNCustomAnnotation::kCalledCar), 0u);
    // Taken after the screen has gone, so a request sent while it was leaving is not held against
    // it. The 20 seconds leave time for several ticks, and waiting for answers lets a stray
    // request be counted.
    const auto asked = backend.requestCount(kPosition);
    advance(20);
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(backend.requestCount(kPosition), asked);
}

}  // namespace
