// The road of a trip against the fake back-end and its real map search: from the home screen
// through the place search and the confirmation to the call, the wait, the driver taken (by
// the poll, and by the driver push), the driver screen on its 5-second tick, and the finish.
#include "platform/base/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "src/app/AppDelegate.h"
#include "src/common/KWBDataInputTextFeild.h"
#include "src/model/OrderStateDefault.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/Endpoints.h"
#include "src/payment/PayFinishViewController.h"
#include "src/payment/PayViewController.h"
#include "src/ride/InfoConfirmationViewController.h"
#include "src/ride/NowtakeataxiViewController.h"
#include "src/trip/WaitingForReplyViewController.h"
#include "src/trip/WaitingOnTheTrainViewController.h"
#include "tests/support/HomeScreenTest.h"
#include "tools/fake_backend/RoutesTrip.h"

namespace {

class TripRoadTest : public test::HomeScreenTest {
  protected:
    void SetUp() override {
        HomeScreenTest::SetUp();
        useTheBackendsMapSearch();
        life = fake::TripLife::of(backend);
        life->setAutomatic(false);
    }
    template <class Screen>
    std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }
    // Home, "现在用车", the railway station as destination, the confirmation and its call:
    // gives the waiting screen.
    std::shared_ptr<WaitingForReplyViewController> callATaxi() {
        if (!test::tap(test::findByText(home->homePageFooterView, "现在用车"))) return nullptr;
        advance(1);
        auto search = top<NowtakeataxiViewController>();
        if (!search || !test::type(search->searchTextField, "火车站")) return nullptr;
        if (!waitFor([&] { return !search->arrayShow().empty(); })) return nullptr;
        if (!test::select(search->table(), 0)) return nullptr;
        advance(1);
        auto confirmation = top<InfoConfirmationViewController>();
        if (!confirmation || !test::tap(confirmation->btnCalltaxi)) return nullptr;
        waitUntil([&] { return top<WaitingForReplyViewController>() != nullptr; });
        return top<WaitingForReplyViewController>();
    }

    std::shared_ptr<fake::TripLife> life;
};

TEST_F(TripRoadTest, FromTheCallToTheFinishWithTheDriverTakenByPollAndByPush) {
    signIn();
    ASSERT_TRUE(showHomeAt(30.5810, 114.2980));
    ASSERT_TRUE(waitFor([&] { return headerText(0) == "人民政府"; }));

    for (const bool byPush : {false, true}) {
        auto waiting = callATaxi();
        ASSERT_TRUE(waiting) << byPush;
        const std::string orderId = life->lastOrderId();
        EXPECT_EQ(waiting->orderId, orderId);
        EXPECT_EQ(waiting->maxNoticedDriverCount, fake::TripLife::kNoticedDrivers);
        EXPECT_TRUE(waiting->taxiAttachInfoView);

        // Searching: the polls find no driver.
        const auto polls = backend.requestCount(Endpoints::kOrderState);
        advance(2);
        ASSERT_TRUE(waitForRequests(Endpoints::kOrderState, polls + 1));
        EXPECT_EQ(backend.lastRequestTo(Endpoints::kOrderState)->field("oid"), orderId);
        EXPECT_EQ(top<WaitingForReplyViewController>(), waiting);

        if (byPush) {
            life->takeOrder(orderId, false);
            base::NotificationCenter::defaultCenter().post(kCarHaveOrderNotification, nullptr,
                                                           {{"date", fake::TripLife::driver(0)}});
        } else {
            life->takeOrder(orderId, false);
            advance(2);
        }
        ASSERT_TRUE(waitUntil([&] { return top<WaitingOnTheTrainViewController>() != nullptr; }))
            << byPush;
        auto driver = top<WaitingOnTheTrainViewController>();
        EXPECT_EQ(driver->orderId(), orderId);
        EXPECT_EQ(driver->hasSingleEntity->driverName.value_or(""), "王师傅");
        // Later polls and pushes open nothing more.
        base::NotificationCenter::defaultCenter().post(kCarHaveOrderNotification, nullptr,
                                                       {{"date", fake::TripLife::driver(0)}});
        advance(1);
        EXPECT_EQ(top<WaitingOnTheTrainViewController>(), driver);

        // The coming car on the driver screen's tick.
        const auto positions = backend.requestCount(Endpoints::kDriverPosition);
        advance(WaitingOnTheTrainViewController::kTickSeconds);
        ASSERT_TRUE(waitForRequests(Endpoints::kDriverPosition, positions + 1));
        ASSERT_TRUE(waitUntil([&] { return driver->carAnnotation != nullptr; }));

        // The finish. The passenger's balance covers the fare.
        ZRLoginDefault::currentUser()->userFreeMoney = NumberValue(std::string("500.00"));
        ASSERT_TRUE(test::tap(driver->finishButton));
        ASSERT_TRUE(waitUntil([&] {
            return backend.requestCount(Endpoints::kUpdatePassengerStatus) > 0 &&
                   driver->finishButton->isEnabled();
        }));
        const auto finish = backend.lastRequestTo(Endpoints::kUpdatePassengerStatus);
        EXPECT_EQ(finish->field("status"), "1");
        EXPECT_EQ(finish->field("or_id"), orderId);

        // The payment page: by balance after the poll, by Alipay after the push.
        ASSERT_TRUE(waitUntil([&] { return top<PayViewController>() != nullptr; }));
        auto pay = top<PayViewController>();
        EXPECT_EQ(pay->orderId, orderId);
        EXPECT_TRUE(OrderStateDefault::isFinishOrder());
        // A taxi's fare is read off the meter: the passenger types it, once the page's coupons
        // have come (their answer reloads the table that holds the field, which ends editing).
        EXPECT_TRUE(pay->textF->isEnabled());
        ASSERT_TRUE(waitForAnswers());
        ASSERT_TRUE(test::type(pay->textF, "32.5"));
        ASSERT_TRUE(test::select(pay->table, byPush ? 1 : 0, 2));
        ASSERT_TRUE(test::tap(pay->okButton));
        settle();
        if (byPush) {
            ASSERT_TRUE(waitUntil([&] { return !alipay->paid.empty(); }));
            EXPECT_EQ(alipay->paid.back().checked.fault, "");
            alipay->finish("9000");
        } else {
            // Paying from the balance is confirmed first.
            ASSERT_TRUE(waitUntil([] { return !ui::AlertView::visibleAlerts().empty(); }));
            auto confirm = ui::AlertView::visibleAlerts();
            ASSERT_EQ(confirm.size(), 1u);
            ASSERT_TRUE(test::tap(confirm[0]->buttonAtIndex(1)));
        }
        ASSERT_TRUE(waitUntil([&] { return top<PayFinishViewController>() != nullptr; }));
        EXPECT_FALSE(OrderStateDefault::isFinishOrder());

        // The result page: rate and go home.
        auto result = top<PayFinishViewController>();
        EXPECT_EQ(result->amountLbl->text(), "支付总金额为32.50元");
        ASSERT_TRUE(test::tap(result->finishButton));
        advance(1);
        EXPECT_EQ(nav->topViewController(), home);
        ASSERT_TRUE(waitForRequests(Endpoints::kEvaluate, 1));
        EXPECT_EQ(backend.lastRequestTo(Endpoints::kEvaluate)->field("level"), "5");
        backend.clearRequests();
    }
}

TEST_F(TripRoadTest, AfterACancelledTripTheHomeMapFollowsThePinAgain) {
    signIn();
    ASSERT_TRUE(showHomeAt(30.5810, 114.2980));
    ASSERT_TRUE(waitFor([&] { return headerText(0) == "人民政府"; }));

    auto waiting = callATaxi();
    ASSERT_TRUE(waiting);
    life->takeOrder(life->lastOrderId(), false);
    advance(2);
    ASSERT_TRUE(waitUntil([&] { return top<WaitingOnTheTrainViewController>() != nullptr; }));
    auto driver = top<WaitingOnTheTrainViewController>();
    ASSERT_TRUE(test::tap(driver->navigationItem().rightBarButtonItems().at(0)->customView()));
    auto question = ui::AlertView::visibleAlerts();
    ASSERT_EQ(question.size(), 1u);
    ASSERT_TRUE(test::tap(question[0]->buttonAtIndex(1)));
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == home; }));
    advance(1);

    // The passenger drags the metro station under the pin.
    auto map = home->mapView->mapView;
    const sdk::MapCoordinate station{30.5792, 114.2951};
    const auto bounds = map->bounds();
    const auto there = map->pointForCoordinate(station);
    // Grabbed beside the pin, the map moves the station to its centre.
    const ui::Point from{bounds.width() / 2 + 40, bounds.height() / 2 + 40};
    ASSERT_TRUE(test::drag(
        map, from,
        {from.x + bounds.width() / 2 - there.x, from.y + bounds.height() / 2 - there.y}));
    settle();
    ASSERT_TRUE(waitFor([&] { return headerText(0) == "中山广场地铁站"; }));
    const auto centre = map->centerCoordinate();
    EXPECT_NEAR(centre.latitude, station.latitude, 0.0005);
    ASSERT_TRUE(pollOnce());
    const auto sent = backend.lastRequestTo(kCars);
    EXPECT_EQ(sent->field("fPLat"), base::Format::printfF(static_cast<float>(centre.latitude)));
    EXPECT_EQ(sent->field("fPLon"), base::Format::printfF(static_cast<float>(centre.longitude)));
}

}  // namespace
