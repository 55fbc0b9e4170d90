/*
 * Follows a ride order from the confirmation screen to the backend and on to the screen that its
 * answer opens. The car type set before the screen is shown decides its panel, whether a route and
 * a price estimate are fetched, and which fields the call carries. For a VIP car or a designated
 * driver the chain is route request, route answer, estimate request, price line; a taxi goes
 * straight to the call. The tests answer routes through the fake map search and calls through the
 * fake backend, then look at the fields sent and at the top screen.
 */
#include "platform/base/UserDefaults.h"
#include "src/account/WebViewController.h"
#include "src/common/Hint.h"
#include "src/ride/InfoConfirmationViewController.h"
#include "src/ride/NowtakeataxiViewController.h"
#include "src/trip/WaitingForReplyViewController.h"
#include "src/trip/WaitingOnTheTrainViewController.h"
#include "tests/ride/BookingFixture.h"
#include "tests/support/DecimalCommaLocale.h"
#include "tools/fake_backend/RoutesBooking.h"

namespace {

constexpr const char* kCallCar = fake::RoutesBooking::kCallCar;
constexpr const char* kBudget = fake::RoutesBooking::kBudget;

// Opens confirmation screens with a fixed start and destination, and gathers the helpers that
// answer the route, press the call button and read back what was sent.
class OrderConfirmationTest : public BookingFixture {
  protected:
    std::shared_ptr<InfoConfirmationViewController> open(int carType, bool shouldCallCar = false) {
        screen = std::make_shared<InfoConfirmationViewController>();
        // The type and the places are set before the push, because the screen builds its panel and
        // plans its route from them when it appears.
        screen->carType = carType;
        screen->shouldCallCar = shouldCallCar;
        // Index 0 is the start and index 1 the destination. The start's name holds "&", "=", "+",
        // "%" and spaces, which have a meaning in form encoding and must arrive unchanged.
        screen->headerArray->push_back(place("人民政府 & 府前=广场+1 100%", 30.5f, 114.2978f));
        screen->headerArray->push_back(place("青澜市火车站", 30.5868f, 114.3187f));
        push(screen);
        return screen;
    }
    // Finds the first client that has been asked for a route, since more than one map helper may
    // have registered a client. Null means that no route was asked for.
    std::shared_ptr<FakeMapSearchClient> routeClient() const {
        for (const auto& c : searches->clients)
            if (!c->routes.empty()) return c;
        return nullptr;
    }
    // Answers the route planned on appearing with a route of `metres`.
    void answerRoute(std::int64_t metres) {
        auto client = routeClient();
        ASSERT_TRUE(client);
        sdk::DrivingRouteResponse r;
        r.route.emplace();
        // Only the distance matters to these tests; the path has no steps.
        r.route->paths.push_back({metres, 900, 2, {}});
        client->answer(client->routes.back(), r);
    }
    bool call() {
        // The count is taken before the tap, so call() also works for a second order on the same
        // screen.
        const auto before = backend.requestCount(kCallCar);
        if (!test::tap(screen->btnCalltaxi)) return false;
        const bool answered = waitFor([&] {
            // Both conditions are needed: the request has arrived, and the button is on again,
            // which happens once the answer has been handled.
            return backend.requestCount(kCallCar) > before && screen->btnCalltaxi->isEnabled();
        });
        advance(1);  // the busy hint fades out
        return answered;
    }
    // Field names in the order they were sent, so a comparison catches a changed order as well as
    // a missing or extra field.
    std::vector<std::string> wireNames(const char* path) const {
        std::vector<std::string> names;
        if (auto r = backend.lastRequestTo(path))
            for (const auto& [name, value] : r->pairs) names.push_back(name);
        return names;
    }
    std::string field(const char* path, const char* name) const {
        auto r = backend.lastRequestTo(path);
        // A missing request shows up as readable text in the failed comparison instead of ending
        // the test run.
        return r ? r->field(name) : std::string("<no request>");
    }

    std::shared_ptr<InfoConfirmationViewController> screen;
};

TEST_F(OrderConfirmationTest, EachCarTypeShowsItsPanelAndButton) {
    signIn();
    struct Case {
        int carType;
        std::string button;
        bool extras, selector, driverLine;
    };
    // The three panels exclude each other: extras for a taxi, the class selector for a VIP car,
    // the estimate line for a designated driver.
    for (const Case& c : std::vector<Case>{{0, "呼叫出租车", true, false, false},
                                           {1, "约租车", false, true, false},
                                           {2, "呼叫代驾", false, false, true}}) {
        open(c.carType);
        EXPECT_EQ(screen->title(), "信息确认");
        EXPECT_EQ(screen->btnCalltaxi->currentTitle(), c.button);
        EXPECT_EQ(screen->taxiAttachInfoView != nullptr, c.extras);
        EXPECT_EQ(screen->vipCarTypeSelectView != nullptr, c.selector);
        EXPECT_EQ(screen->driverPriceLabel != nullptr, c.driverLine);
        EXPECT_EQ(screen->headerView->num, 2);
        EXPECT_EQ(screen->mapView->superview(), screen->view());
        EXPECT_EQ(screen->btnCalltaxi->frame().height(), 48);
        // Takes down this case's screens, so that the next open() does not land on top of them.
        window->setRootViewController(nullptr);
        nav.reset();
    }
}

// The designated driver's panel: the estimate line 30 points below the panel's top, the rules
// 20 below it and the agreement 24 below those, all in the middle of the screen.
TEST_F(OrderConfirmationTest, TheDesignatedDriverLinesStandInTheirPanel) {
    signIn();
    open(InfoConfirmationViewController::kDesignatedDriver);
    screen->view()->layoutIfNeeded();
    // The panel is the bottom 150 points of the screen. The lines follow at 30, 30 + 20 = 50 and
    // 50 + 24 = 74 below its top.
    const double panelTop = screen->view()->bounds().height() - 150;
    // Centres are given in the superview's coordinates, so they are converted to the screen's view
    // before being compared.
    const auto centre = [&](const std::shared_ptr<ui::View>& v) {
        return v->superview()->convertPoint(v->center(), screen->view().get());
    };
    const auto agreement = test::findByText(screen->view(), "呼叫代驾即代表同意代驾服务三方协议");
    ASSERT_TRUE(agreement);
    const double middle = screen->view()->bounds().width() / 2;
    EXPECT_EQ(centre(screen->driverPriceLabel), (ui::Point{middle, panelTop + 30}));
    EXPECT_EQ(centre(screen->daijiaRuleButton), (ui::Point{middle, panelTop + 50}));
    EXPECT_EQ(centre(agreement), (ui::Point{middle, panelTop + 74}));
}

TEST_F(OrderConfirmationTest, ATaxiCallSendsTheFieldsInOrderWithTheExtrasWhole) {
    // The fields are the same under a locale whose numbers take a decimal comma.
    const test::DecimalCommaLocale commas;
    signIn();
    open(InfoConfirmationViewController::kTaxi);
    EXPECT_EQ(backend.requestCount(kCallCar), 0u) << "no call before the button";
    EXPECT_EQ(backend.requestCount(kBudget), 0u);
    // A taxi order asks for neither a route nor an estimate.
    EXPECT_TRUE(searches->clients.empty() || !routeClient());
    // The tip is chosen with its unit but sent as the bare number: "15元" goes out as "15" and is
    // kept in xiaofei as 15.
    screen->taxiAttachInfoView->setCurrentTip("15元");
    screen->taxiAttachInfoView->setCurrentRemark("带猫 & 狗=2+1 100%");
    backend.scriptOnce(kCallCar,
                       fake::FakeAnswer::json({{"flag", 1}, {"or_id", "7001"}, {"dnumber", "6"}}));
    ASSERT_TRUE(call());
    EXPECT_EQ(wireNames(kCallCar),
              (std::vector<std::string>{"uid", "type", "strat_addr", "start_lat", "start_lon",
                                        "end_lat", "end_lon", "token", "end_addr", "tip", "ismper",
                                        "yytime", "saymore"}));
    EXPECT_EQ(field(kCallCar, "uid"), "25");
    EXPECT_EQ(field(kCallCar, "type"), "0");
    EXPECT_EQ(field(kCallCar, "strat_addr"), "人民政府 & 府前=广场+1 100%");
    // Start and end are written differently. The start takes the short form, "30.5" and
    // "114.2978", and the end takes six decimals, where the float nearest to 114.3187 prints as
    // 114.318703. Under the comma locale a careless conversion would give "30,5".
    EXPECT_EQ(field(kCallCar, "start_lat"), "30.5");
    EXPECT_EQ(field(kCallCar, "start_lon"), "114.2978");
    EXPECT_EQ(field(kCallCar, "end_lat"), "30.586800");
    EXPECT_EQ(field(kCallCar, "end_lon"), "114.318703");
    EXPECT_EQ(field(kCallCar, "token").size(), 48u);
    EXPECT_EQ(field(kCallCar, "tip"), "15");
    EXPECT_EQ(field(kCallCar, "ismper"), "0");
    EXPECT_EQ(field(kCallCar, "saymore"), "带猫 & 狗=2+1 100%");
    EXPECT_EQ(screen->xiaofei, 15);
    EXPECT_FALSE(screen->orderId.empty());
    auto waiting =
        std::dynamic_pointer_cast<WaitingForReplyViewController>(nav->topViewController());
    ASSERT_TRUE(waiting) << "a successful call opens the waiting screen";
    EXPECT_EQ(waiting->orderId, screen->orderId);
    EXPECT_EQ(waiting->dictioanry, screen->dicTakeCall) << "the call's own fields, to send again";
    EXPECT_EQ(waiting->xiaofei, "15");
    EXPECT_EQ(waiting->carType, 0);
    // Compares pointers: the waiting screen gets the same place object, not one that merely looks
    // alike.
    EXPECT_EQ(waiting->startAddress, screen->headerArray->front());
    EXPECT_EQ(waiting->orderId, "7001");
    // The answer's "dnumber" arrives as the text "6" and is read as a number.
    EXPECT_EQ(waiting->maxNoticedDriverCount, 6);
}

TEST_F(OrderConfirmationTest, VIPAndDriverPlanTheRouteThenAskForTheEstimate) {
    signIn();
    struct Case {
        int carType;
        std::string shown;
    };
    for (const Case& c : std::vector<Case>{{1, "约23.50元"}, {2, "约54.00元"}}) {
        // Clears the count of the previous case, so that exactly one estimate can be expected in
        // this one.
        backend.clearRequests();
        open(c.carType);
        auto client = routeClient();
        ASSERT_TRUE(client);
        EXPECT_EQ(client->routes.back()->strategy, 2);
        EXPECT_NEAR(client->routes.back()->origin.latitude, 30.5, 1e-6);
        // Looser than the latitude's tolerance because 30.5 is exact as a float while 114.3187 is
        // off by about 0.000003.
        EXPECT_NEAR(client->routes.back()->destination.longitude, 114.3187, 1e-4);
        // The estimate carries the route's distance, so the route has to be answered before the
        // price can be asked for with it.
        answerRoute(5000);
        EXPECT_EQ(screen->dis, 5000);
        ASSERT_TRUE(waitFor([&] { return backend.requestCount(kBudget) == 1; }));
        EXPECT_EQ(wireNames(kBudget),
                  (std::vector<std::string>{"strat_addr", "end_addr", "distance"}));
        EXPECT_EQ(field(kBudget, "distance"), "5000");
        // A VIP car shows its price inside the class selector, a designated driver in a label of
        // the screen itself.
        auto line =
            c.carType == 1 ? screen->vipCarTypeSelectView->priceLabel() : screen->driverPriceLabel;
        ASSERT_TRUE(waitFor([&] { return line->text() == c.shown; })) << line->text();
        window->setRootViewController(nullptr);
        nav.reset();
        // routeClient() returns the first client with a route, which would otherwise be the
        // previous screen's.
        searches->clients.clear();
    }
}

// The route search keeps its completion in the screen's own map helper: that completion must
// not keep the screen once it is popped.
TEST_F(OrderConfirmationTest, APoppedScreenIsFreedAfterItsRouteAndEstimate) {
    signIn();
    for (int carType : {InfoConfirmationViewController::kVIPCar,
                        InfoConfirmationViewController::kDesignatedDriver}) {
        SCOPED_TRACE(carType);
        searches->clients.clear();
        open(carType);
        answerRoute(5000);
        // Waits until the estimate is stored, so that the route and the estimate have both
        // completed before the screen is popped.
        ASSERT_TRUE(waitFor([&] { return !screen->dictionary.empty(); }));
        // Watches the screen without keeping it. The pop drops the navigation's reference and the
        // reset the fixture's own, so anything still alive after the extra second is held by a
        // leftover callback.
        std::weak_ptr<InfoConfirmationViewController> gone = screen;
        nav->popViewController(false);
        screen.reset();
        advance(1);
        EXPECT_TRUE(gone.expired());
    }
}

TEST_F(OrderConfirmationTest, AVIPCallSendsTheChosenClassInThePlaceOfTheType) {
    signIn();
    // shouldCallCar is set, yet no call goes out for this car type until the button is tapped.
    open(InfoConfirmationViewController::kVIPCar, true);
    EXPECT_EQ(backend.requestCount(kCallCar), 0u) << "a VIP car waits for the button";
    // Chosen before the route is known: the estimate goes with distance 0.
    ASSERT_TRUE(test::tap(screen->vipCarTypeSelectView->classButton(1)));
    ASSERT_TRUE(waitFor([&] { return backend.requestCount(kBudget) == 1; }));
    EXPECT_EQ(field(kBudget, "distance"), "0");
    // The second class button stands for type 5, and the call sends that number in "type" instead
    // of the car type 1.
    EXPECT_EQ(screen->VIPType, 5);
    ASSERT_TRUE(call());
    EXPECT_EQ(field(kCallCar, "type"), "5");
    // The list ends at "end_addr": tip, ismper, yytime and saymore go only with a taxi's extras.
    EXPECT_EQ(wireNames(kCallCar),
              (std::vector<std::string>{"uid", "type", "strat_addr", "start_lat", "start_lon",
                                        "end_lat", "end_lon", "token", "end_addr"}));
}

TEST_F(OrderConfirmationTest, AnEstimateWithoutThePriceShowsZero) {
    signIn();
    // The price dictionary has nothing usable for a designated driver, and the line must still
    // show a well-formed amount instead of staying blank.
    backend.script(kBudget, fake::FakeAnswer::json({{"flag", 1}, {"price", {{"smart", "x"}}}}));
    open(InfoConfirmationViewController::kDesignatedDriver);
    answerRoute(3000);
    ASSERT_TRUE(waitFor([&] { return screen->driverPriceLabel->text() == "约0.00元"; }));
}

TEST_F(OrderConfirmationTest, TheRouteIsPlannedAgainOnlyAfterAPlaceChanged) {
    signIn();
    open(InfoConfirmationViewController::kVIPCar);
    answerRoute(4000);
    // Taken once the first route is answered; both returns below are measured against it.
    const auto planned = routeClient()->routes.size();
    // A visit to the pricing page leaves the places alone, so coming back must not ask for a
    // route.
    ASSERT_TRUE(test::tap(screen->vipCarTypeSelectView->privacyButton()));
    advance(1);
    auto web = std::dynamic_pointer_cast<WebViewController>(nav->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->URLString, backend.baseUrl() + "/xxx/config/jijia.html");
    nav->popViewController(false);
    settle();
    EXPECT_EQ(routeClient()->routes.size(), planned);

    // Row 1 is the destination, so the address search opens in its destination mode.
    screen->clickHeaderShowAddressViewCell(1);
    advance(1);
    auto search = std::dynamic_pointer_cast<NowtakeataxiViewController>(nav->topViewController());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->carAddressType, NowtakeataxiViewController::kChooseDestination);
    EXPECT_TRUE(search->shoulPop);
    // The search screen works on the same array object, so a place chosen there is at once this
    // screen's place.
    EXPECT_EQ(search->headerArray, screen->headerArray);
    nav->popViewController(false);
    settle();
    // Coming back from the address search is enough for one more route request; the test picks no
    // place there.
    EXPECT_EQ(routeClient()->routes.size(), planned + 1);
}

TEST_F(OrderConfirmationTest, RefusedCallsAreShownAndOnlyANamedOrderOpensTheDriverScreen) {
    signIn();
    // What an answer should lead to: a toast, an alert or the driver screen's order id. An empty
    // alert or order id is checked as its absence.
    struct Case {
        fake::FakeAnswer answer;
        std::string toast, alert, driverOrder;
    };
    const std::string elsewhere = fake::RoutesBooking::kSignedInElsewhere;
    // The refusal's text may come under more than one key, as the second and third rows show with
    // "message" and "error". The last two rows are a server error and a dropped connection, which
    // have different texts.
    const std::vector<Case> cases = {
        {fake::RoutesBooking::refusal("附近暂无车辆"), "附近暂无车辆", "", ""},
        {fake::FakeAnswer::json({{"flag", 0}, {"message", "请稍后再试"}}), "请稍后再试", "", ""},
        // A dictionary without "oid" is a plain refusal, not order "0".
        {fake::FakeAnswer::json({{"flag", 0}, {"error", "下单失败"}, {"date", {{"name", "x"}}}}),
         "下单失败", "", ""},
        {fake::RoutesBooking::orderUnderWay("881"), "", "", "881"},
        {fake::RoutesBooking::signedInElsewhere(), "", elsewhere, ""},
        // A call that went nowhere says so: the passenger tapped and waits for a word.
        {fake::FakeAnswer::serverError(), "服务器异常，请稍候重试", "", ""},
        {fake::FakeAnswer::dropped(), "链接服务器出错", "", ""},
    };
    for (const Case& c : cases) {
        open(InfoConfirmationViewController::kTaxi);
        backend.scriptOnce(kCallCar, c.answer);
        ASSERT_TRUE(call());
        EXPECT_TRUE(!screen->HUD() || screen->HUD()->isHidden()) << "the busy hint went away";
        if (!c.toast.empty()) {
            EXPECT_TRUE(test::findByText(window, c.toast)) << c.toast;
        }
        EXPECT_EQ(onlyAlert() ? onlyAlert()->title() : std::string(), c.alert);
        auto driver =
            std::dynamic_pointer_cast<WaitingOnTheTrainViewController>(nav->topViewController());
        // Without a driver screen on top this yields an empty string, which is what the plain
        // refusals expect.
        EXPECT_EQ(driver ? driver->orderId() : std::string(), c.driverOrder);
        if (driver) {
            ASSERT_TRUE(driver->hasSingleEntity);
            EXPECT_EQ(driver->hasSingleEntity->driverName, "王师傅");
            EXPECT_EQ(driver->hasSingleEntity->driverOrderCount.integerValue(), 128);
            EXPECT_EQ(driver->startAddress, screen->headerArray->front());
        }
        // None of these answers may open the waiting screen, not even the one that names an order
        // already under way.
        EXPECT_FALSE(
            std::dynamic_pointer_cast<WaitingForReplyViewController>(nav->topViewController()));
        if (!c.alert.empty()) {
            // The same refusal again on the same screen makes no second alert.
            onlyAlert()->dismissWithClickedButtonIndex(0, false);
            // Runs only for the row with an alert. The first alert is dismissed before the call is
            // repeated, so one that is visible afterwards would have to be new.
            backend.scriptOnce(kCallCar, c.answer);
            ASSERT_TRUE(call());
            EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
        }
        // Lets the toast run out, so that the next case cannot find this one's text in the window.
        advance(Hint::kToastSeconds + 1);
        window->setRootViewController(nullptr);
        nav.reset();
    }
}

TEST_F(OrderConfirmationTest, TheBookingFlagDescribesTheOrderSent) {
    signIn();
    defaults->setString("isYuYue", "1");  // left by a booking that was never sent
    open(InfoConfirmationViewController::kTaxi);
    ASSERT_TRUE(call());
    // No booking was chosen, so the call overwrites the "1" left behind.
    EXPECT_EQ(defaults->stringForKey("isYuYue"), "0");
    // The successful call opened the waiting screen, so the test returns to this one to reach its
    // button again.
    nav->popToViewController(screen, false);
    settle();
    // With a booking time chosen, the same screen sends it as yytime and sets the flag to "1".
    screen->taxiAttachInfoView->setCurrentBooking("2_09:30");
    ASSERT_TRUE(call());
    EXPECT_EQ(field(kCallCar, "yytime"), "2_09:30");
    EXPECT_EQ(defaults->stringForKey("isYuYue"), "1");
}

TEST_F(OrderConfirmationTest, TheCallButtonIsOffWhileTheCallIsOut) {
    signIn();
    open(InfoConfirmationViewController::kTaxi);
    backend.scriptOnce(kCallCar, fake::RoutesBooking::refusal("忙").heldUntil(clock->now() + 0.5));
    // Taps directly instead of using call(), which would wait for the answer and miss the time
    // while the button is off.
    ASSERT_TRUE(test::tap(screen->btnCalltaxi));
    EXPECT_FALSE(screen->btnCalltaxi->isEnabled());
    EXPECT_TRUE(test::findByText(window, "正在呼叫出租车，请稍候"));
    // The result is not checked, since a refused tap is fine; the request count at the end shows
    // that nothing more was sent.
    test::tap(screen->btnCalltaxi);
    advance(0.5);
    // A refusal turns the button on again, so the passenger can retry without leaving the screen.
    ASSERT_TRUE(waitFor([&] { return screen->btnCalltaxi->isEnabled(); }));
    EXPECT_EQ(backend.requestCount(kCallCar), 1u);
}

}  // namespace
