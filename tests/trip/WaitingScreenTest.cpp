/*
 * Runs the waiting screen over the fixture's plain root and checks how it is left: for the driver
 * screen, for the root after a cancel, or not at all. Polls of the order state, driver pushes and
 * answers to a resent call can each bring a driver, and the tests check that one driver screen
 * opens with the right driver, order and tip. A test opens the screen with open(), scripts what
 * the fake back-end answers, and moves the clock to let ticks and polls happen. Tests that loop
 * over cases pop back to the root after each round, so the next screen starts on a bare stack.
 */
#include <gtest/gtest.h>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "src/common/Hint.h"
#include "src/trip/WaitingForReplyViewController.h"
#include "src/trip/WaitingOnTheTrainViewController.h"
#include "tests/trip/TripScreenFixture.h"

namespace {

using base::Json;

// The three fields let pass() work out how many polls are due. They belong to the screen opened
// last: open() sets them anew, so a test that opens several screens in turn can use pass() on
// each.
class WaitingScreenTest : public TripScreenFixture {
  protected:
    // An empty tip leaves xiaofei empty while the stored call gets "0"; the screen is expected to
    // turn the empty xiaofei into "0" itself. dnumber goes in unchecked, so tests can try zero and
    // negative counts. The fields are set before the push, so the screen has them when it comes
    // up.
    std::shared_ptr<WaitingForReplyViewController> open(long carType, long dnumber,
                                                        const std::string& tip = "") {
        auto w = WaitingForReplyViewController::create();
        w->carType = carType;
        w->orderId = "1001";
        w->xiaofei = tip;
        w->maxNoticedDriverCount = dnumber;
        w->startAddress = std::make_shared<MapModel>();
        w->startAddress->mName = "青澜大厦";
        // The call that a resend sends again. Its token is a fixed, readable text, so a test can
        // tell that the stored token was sent and not another one.
        w->dictioanry = std::make_shared<Json>(Json{{"type", std::to_string(carType)},
                                                    {"uid", "25"},
                                                    {"start_lat", "30.5775"},
                                                    {"tip", tip.empty() ? "0" : tip},
                                                    {"token", "the-first-calls-token"}});
        pushScreen(w);
        waiting_ = w;
        elapsed_ = 0;
        // Requests are counted for the whole test, so the polls of earlier screens are taken as
        // the baseline here; pass() then waits for this screen's polls alone.
        pollsBefore_ = backend.requestCount(kOrderState);
        return w;
    }
    // Gives null while another screen is on top, which lets the tests use it both as a check and
    // as access to the driver screen.
    std::shared_ptr<WaitingOnTheTrainViewController> driverScreen() const {
        return std::dynamic_pointer_cast<WaitingOnTheTrainViewController>(topScreen());
    }
    bool driverScreenOpens() {
        return waitFor([&] { return driverScreen() != nullptr; });
    }
    // Looks through the whole stack, since a driver screen opened twice would leave one hidden
    // under the top one.
    std::size_t driverScreens() const {
        std::size_t n = 0;
        for (const auto& vc : nav->viewControllers())
            if (std::dynamic_pointer_cast<WaitingOnTheTrainViewController>(vc)) ++n;
        return n;
    }
    static Json driver(const std::string& name) {
        return {{"phone", "13911112222"},
                {"name", name},
                {"license_plate", "江A88888"},
                {"type", 1},
                {"haopin", 5},
                {"oc", 30}};
    }
    // The driver is put into the answer from status 3 on; with 1 or 2 the poll names nobody and
    // the waiting screen is expected to stay.
    void scriptOrderState(int status, const std::string& name = "王师傅") {
        Json answer{{"flag", 1}, {"status", status}};
        if (status >= 3) answer["driver"] = driver(name);
        backend.script(kOrderState, fake::FakeAnswer::json(answer));
    }
    // Moves the clock second by second; each poll that goes out is answered before the next
    // one, as in life (a storm of polls sent at one instant would only test the test server).
    void pass(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            advance(1);
            // elapsed_ is raised before the other conditions are looked at, so odd seconds and
            // seconds without polling count too. A poll is due at each even second: with
            // pollsBefore_ at 4, second 180 waits for request 4 + 90 = 94. Once the screen has
            // stopped polling there is nothing to wait for, hence the isPolling() check.
            if (++elapsed_ % 2 == 0 && waiting_ && waiting_->isPolling())
                waitForRequests(kOrderState, pollsBefore_ + elapsed_ / 2);
        }
    }
    // Cuts by bytes, not characters: each of the three characters before and after the number
    // takes 3 bytes in UTF-8. "已通知12位司机" has 20 bytes, so 20 - 9 - 9 = 2 bytes are taken from
    // offset 9, giving "12".
    static std::string countShown(const std::shared_ptr<WaitingForReplyViewController>& w) {
        const auto& text = w->headView->lblCarCount->text();
        // "已通知" + n + "位司机"
        return text.substr(9, text.size() - 9 - 9);
    }

    std::shared_ptr<WaitingForReplyViewController> waiting_;
    int elapsed_ = 0;
    std::size_t pollsBefore_ = 0;
};

TEST_F(WaitingScreenTest, PollOpensTheDriverScreenOnceADriverTookTheOrder) {
    auto w = open(0, 5);
    EXPECT_EQ(w->xiaofei, "0");
    scriptOrderState(1);
    advance(2);
    ASSERT_TRUE(answered(kOrderState, 1));
    // Compares the whole field set, so a poll that carried anything besides the order id would
    // fail.
    EXPECT_EQ(backend.lastRequestTo(kOrderState)->fields, (Json{{"oid", "1001"}}));
    scriptOrderState(2);
    advance(2);
    ASSERT_TRUE(answered(kOrderState, 2));
    EXPECT_EQ(topScreen(), w);

    scriptOrderState(3, "赵师傅");
    advance(2);
    ASSERT_TRUE(driverScreenOpens());
    auto d = driverScreen();
    EXPECT_EQ(d->orderId(), "1001");
    EXPECT_EQ(d->hasSingleEntity->driverName.value_or(""), "赵师傅");
    EXPECT_EQ(d->carType, 0);
    EXPECT_EQ(d->xiaofei, 0.0f);
    EXPECT_EQ(d->startAddress, w->startAddress);
    // The waiting screen has to stop listening once it has handed over; otherwise a later push
    // could reach it while it still lies in the stack under the driver screen.
    EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount(kCarHaveOrderNotification),
              0u);
}

// Each round lets the loser of the race arrive after the winner. The two sources name different
// drivers, so the name on the driver screen tells which one opened it.
TEST_F(WaitingScreenTest, PushAndPollOpenOneDriverScreenWhicheverComesFirst) {
    for (const bool pushFirst : {true, false}) {
        auto w = open(1, 5);
        scriptOrderState(3, "王师傅");
        advance(2);  // the poll is on its way
        if (pushFirst) {
            postDriverPush(driver("推送师傅"));
            // Read straight after the post, without moving the clock: a push is expected to open
            // the driver screen at once.
            EXPECT_EQ(driverScreen()->hasSingleEntity->driverName.value_or(""), "推送师傅");
            EXPECT_FALSE(w->isPolling());
            // Lets the answer to the poll already sent come in late. It names a driver too, and
            // must not open a second screen.
            ASSERT_TRUE(answered(kOrderState, backend.requestCount(kOrderState)));
        } else {
            ASSERT_TRUE(driverScreenOpens());
            EXPECT_EQ(driverScreen()->hasSingleEntity->driverName.value_or(""), "王师傅");
            postDriverPush(driver("推送师傅"));
        }
        settle();
        EXPECT_EQ(driverScreens(), 1u) << pushFirst;
        EXPECT_TRUE(w->isPush());
        nav->popToRootViewController(false);
        settle();
        backend.clearScripts();
    }
}

// The push carries a plain string where a driver object is expected. The "?" fallbacks tell a
// missing value from an empty one: name and phone must be present and empty, and the rating must
// read as 0.
TEST_F(WaitingScreenTest, PushedDriverWithMissingFieldsStillOpensTheDriverScreen) {
    open(2, 5);
    base::NotificationCenter::defaultCenter().post(kCarHaveOrderNotification, nullptr,
                                                   {{"date", "not a driver"}});
    ASSERT_TRUE(driverScreen());
    const auto& d = *driverScreen()->hasSingleEntity;
    EXPECT_EQ(d.driverName.value_or("?"), "");
    EXPECT_EQ(d.driverPhone.value_or("?"), "");
    EXPECT_EQ(d.driverHaoPin.doubleValue(), 0);
    EXPECT_EQ(driverScreen()->carType, 2);
}

// Follows the clock tick by tick for several driver counts. The number shown may change only at
// multiples of three seconds, by at most 2, never falls and never passes the cap.
TEST_F(WaitingScreenTest, ClockCountsSecondsAndNotifiedDriversUpToTheCap) {
    scriptOrderState(1);
    for (const long dnumber : {0L, -3L, 1L, 5L, 60L}) {
        auto w = open(0, dnumber);
        // A fixed seed for each case makes the random growth the same on every run. The offset
        // keeps the value positive before the cast: -3 gives 97.
        w->headView->setRandomSeed(static_cast<std::uint32_t>(dnumber + 100));
        // Zero and negative counts still show one driver, so for 0, -3 and 1 the number has to
        // stay at 1 throughout.
        const long cap = std::max(dnumber, 1L);
        EXPECT_EQ(w->headView->lblTime->text(), "1秒");
        EXPECT_EQ(countShown(w), "1");
        long shown = 1;
        // The label reads 1 before the first tick and still 1 after it, so from then on the shown
        // second equals t. The loop stops at 178, one tick before the busy alert.
        for (int t = 1; t <= 178; ++t) {
            pass(1);
            ASSERT_EQ(w->headView->lblTime->text(), std::to_string(t) + "秒") << dnumber;
            const long now = std::stol(countShown(w));
            if (t % 3 != 0) {
                EXPECT_EQ(now, shown) << dnumber << " at " << t;
            }
            EXPECT_GE(now, shown) << dnumber;
            EXPECT_LE(now - shown, 2) << dnumber;
            EXPECT_LE(now, cap) << dnumber;
            shown = now;
        }
        // Growth is random, so it is demanded only where there is much room: with a cap of 60
        // there are 59 chances to grow by second 177.
        if (cap > 5) {
            EXPECT_GT(shown, 1) << "the count never grew";
        }
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
        pass(1);
        EXPECT_EQ(w->headView->lblTime->text(), "179秒");
        // Second 179 ends the search: the alert comes up, and both the timer and the turning image
        // stop.
        ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u) << dnumber;
        EXPECT_FALSE(w->headView->isTimerRunning());
        EXPECT_FALSE(w->headView->animateImageView->hasRepeatingRotation());
        nav->popToRootViewController(false);
        settle();
        // The alert must go with its screen, or it would be left over the root and counted in the
        // next round.
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    }
}

// Only type 1 gets the longer title, which also suggests changing to another kind of car. Tag and
// button order are the same for all three types, and the other tests rely on that order: 0
// cancels, 1 continues.
TEST_F(WaitingScreenTest, BusyAlertTitleIsLongerForAVIPCar) {
    scriptOrderState(1);
    struct Case {
        long carType;
        const char* title;
    };
    for (const Case& c : std::vector<Case>{
             {0, "当前附近所有的司机都很忙碌，你可以选择继续发单或者取消"},
             {1, "当前附近所有的司机都很忙碌，你可以选择继续发单或者取消后换成约租车出行。"},
             {2, "当前附近所有的司机都很忙碌，你可以选择继续发单或者取消"}}) {
        auto w = open(c.carType, 3);
        pass(179);
        auto alert = alertTitled(c.title);
        ASSERT_TRUE(alert) << c.carType;
        EXPECT_EQ(alert->tag(), WaitingForReplyViewController::kBusyAlertTag);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "继续");
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(WaitingScreenTest, ContinueRestartsTheClockAndSendsTheStoredCallAgain) {
    scriptOrderState(1);
    auto w = open(0, 5);
    // Copied before the resend, so the request is compared with the call as it was stored at
    // opening, even if the screen were to change its own.
    const Json call = *w->dictioanry;
    pass(179);
    auto alert = alertTitled("当前附近所有的司机都很忙碌，你可以选择继续发单或者取消");
    ASSERT_TRUE(alert);
    ASSERT_TRUE(test::tap(alert->buttonAtIndex(1)));
    // Continuing starts the search display over: time and driver count are back at 1 although 179
    // seconds had passed.
    EXPECT_EQ(w->headView->time(), 1);
    EXPECT_EQ(w->headView->carCount(), 1);
    EXPECT_TRUE(w->headView->isTimerRunning());
    EXPECT_TRUE(isShowing("发布订单中..."));
    ASSERT_TRUE(waitFor([&] { return isShowing("发布成功"); }));
    EXPECT_EQ(backend.lastRequestTo(kCallCar)->fields, call);
    EXPECT_EQ(backend.requestCount(kCancel), 0u);
    // The new order is the one asked after.
    const std::string newId = life->lastOrderId();
    // The fake back-end makes a new order for the resent call. The screen must take over its id
    // and driver count, or it would go on polling for "1001".
    EXPECT_EQ(w->orderId, newId);
    EXPECT_EQ(w->headView->noticeCarCount(), fake::TripLife::kNoticedDrivers);
    const auto polls = backend.requestCount(kOrderState);
    advance(2);
    ASSERT_TRUE(answered(kOrderState, polls + 1));
    EXPECT_EQ(backend.lastRequestTo(kOrderState)->field("oid"), newId);
}

TEST_F(WaitingScreenTest, BusyCancelSendsTheCancelAndGoesHome) {
    scriptOrderState(1);
    auto w = open(0, 5);
    pass(179);
    auto alert = alertTitled("当前附近所有的司机都很忙碌，你可以选择继续发单或者取消");
    ASSERT_TRUE(alert);
    ASSERT_TRUE(test::tap(alert->buttonAtIndex(0)));
    EXPECT_TRUE(isShowing("取消中..."));
    ASSERT_TRUE(until([&] { return topScreen() == root; }));
    const auto sent = backend.lastRequestTo(kCancel);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("uid"), "25");
    EXPECT_EQ(sent->field("or_id"), "1001");
    // The stored call's token is 21 characters long, so a length of 48 shows that the cancel
    // carries a different one.
    EXPECT_EQ(sent->field("token").size(), 48u);
    // The order made in SetUp went straight to the back-end's handler and is not counted as a
    // request, so zero means that the app itself sent no call.
    EXPECT_EQ(backend.requestCount(kCallCar), 0u);
}

// The clock has stopped by now but polling goes on behind the alert, so a driver can still turn
// up. The alert must then close without acting as if "取消" or "继续" had been tapped, hence no call
// and no cancel.
TEST_F(WaitingScreenTest, PollSuccessPutsTheBusyAlertAwayWithoutItsAction) {
    scriptOrderState(1);
    auto w = open(0, 5);
    pass(179);
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    scriptOrderState(3);
    pass(1);  // the 180th second: a poll
    ASSERT_TRUE(driverScreenOpens());
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(backend.requestCount(kCallCar), 0u);
    EXPECT_EQ(backend.requestCount(kCancel), 0u);
}

// Polls keep answering status 1, so it is the answer to the resent call that opens the driver
// screen. Even a refusal without a driver opens it, with an empty name. The order id stays "1001",
// also where the refusal names "77".
TEST_F(WaitingScreenTest, ResendAnswerNamingADriverOpensTheDriverScreen) {
    struct Case {
        Json answer;
        const char* name;
        bool published;
    };
    for (const Case& c : std::vector<Case>{
             // published again, but the order already had a driver
             {{{"flag", 1}, {"data", Json::object()}, {"date", driver("李师傅")}}, "李师傅", true},
             // refused: an order of the passenger is under way
             {{{"flag", 0}, {"date", driver("周师傅")}, {"oid", "77"}}, "周师傅", false},
             {{{"flag", 0}}, "", false}}) {
        scriptOrderState(1);
        auto w = open(0, 5);
        backend.scriptOnce(kCallCar, fake::FakeAnswer::json(c.answer));
        w->reCallCar();
        ASSERT_TRUE(driverScreenOpens()) << c.answer.dump();
        EXPECT_EQ(driverScreen()->hasSingleEntity->driverName.value_or("?"), c.name);
        EXPECT_EQ(driverScreen()->orderId(), "1001");
        if (c.published) {
            EXPECT_TRUE(waitFor([&] { return isShowing("发布成功"); }));
        }
        nav->popToRootViewController(false);
        settle();
        backend.clearScripts();
    }
}

TEST_F(WaitingScreenTest, SignInElsewhereAsksOnceToSignInAgain) {
    scriptOrderState(1);
    auto w = open(0, 5);
    // The same refusal comes twice while the first alert is still up. The count passed to
    // answered() is a running total, so the second round waits for the second cancel.
    for (int i = 1; i <= 2; ++i) {
        backend.scriptOnce(kCancel,
                           fake::FakeAnswer::json({{"flag", 0}, {"error", kSignedInElsewhere}}));
        w->net();
        ASSERT_TRUE(answered(kCancel, i));
    }
    std::size_t shown = 0;
    for (const auto& a : ui::AlertView::visibleAlerts()) shown += a->title() == kSignedInElsewhere;
    EXPECT_EQ(shown, 1u);
    // The refusal does not end the wait: the screen stays and its clock runs on until the
    // passenger taps the alert, which presents another screen over the navigation controller.
    EXPECT_EQ(topScreen(), w);
    EXPECT_TRUE(w->headView->isTimerRunning());
    ASSERT_TRUE(test::tap(alertTitled(kSignedInElsewhere)->buttonAtIndex(0)));
    EXPECT_TRUE(until([&] { return nav->presentedViewController() != nullptr; }));
}

// Changing an extra sends the stored call again with that one field replaced. "15元" goes out as
// "15" with ismper "0"; "2人" goes out as "2" while the tip stays at the opening "10". The driver
// screen must then receive the tip last sent, as a number.
TEST_F(WaitingScreenTest, ChangedExtrasGoIntoTheCallAndItsTip) {
    struct Case {
        std::function<void(TaxiAttachInfoView&)> change;
        const char* sentTip;
        const char* sentPinche;
        float handedOn;
    };
    for (const Case& c : std::vector<Case>{
             {[](TaxiAttachInfoView& bar) { bar.setCurrentTip("15元"); }, "15", "0", 15},
             {[](TaxiAttachInfoView& bar) { bar.setCurrentPinche("2人"); }, "10", "2", 10}}) {
        scriptOrderState(1);
        auto w = open(0, 5, "10");
        ASSERT_TRUE(w->taxiAttachInfoView);
        EXPECT_TRUE(w->taxiAttachInfoView->isPublished);
        EXPECT_EQ(w->taxiAttachInfoView->currentTip(), "10元");  // the sent tip is shown
        // Counted before the change, because the second round starts with the first round's call
        // already on the back-end's list.
        const auto calls = backend.requestCount(kCallCar);
        c.change(*w->taxiAttachInfoView);
        ASSERT_TRUE(answered(kCallCar, calls + 1));
        const auto sent = backend.lastRequestTo(kCallCar);
        EXPECT_EQ(sent->field("tip"), c.sentTip);
        EXPECT_EQ(sent->field("ismper"), c.sentPinche);
        EXPECT_EQ(sent->field("token"), "the-first-calls-token");
        EXPECT_EQ(sent->field("start_lat"), "30.5775");
        postDriverPush(driver("王师傅"));
        ASSERT_TRUE(driverScreen());
        EXPECT_EQ(driverScreen()->xiaofei, c.handedOn);
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(WaitingScreenTest, ExtrasBarIsOnlyForATaxi) {
    scriptOrderState(1);
    for (const long carType : {0L, 1L, 2L}) {
        auto w = open(carType, 5);
        EXPECT_EQ(w->taxiAttachInfoView != nullptr, carType == 0);
        if (carType == 0) {
            // The top edge works out at 667 - 64 - 50 - 36 = 517.
            EXPECT_EQ(w->taxiAttachInfoView->frame(), (ui::Rect{30, 667 - 64 - 50 - 36, 315, 36}));
        }
        nav->popToRootViewController(false);
        settle();
    }
}

// Goes through three outcomes of the cancel button: answered no, refused by the server, and never
// answered. After none of them may the screen close, and after the last two polling must still
// run, since the order may yet find a driver.
TEST_F(WaitingScreenTest, CancelButtonAsksBeforeCancelling) {
    scriptOrderState(1);
    auto w = open(0, 5);
    auto button = w->navigationItem().rightBarButtonItems().at(0)->customView();
    ASSERT_TRUE(button);
    ASSERT_TRUE(test::tap(button));
    auto question = alertTitled("取消订单");
    ASSERT_TRUE(question);
    EXPECT_EQ(question->message(), "是否取消订单");
    test::tap(question->buttonAtIndex(0));
    settle();
    EXPECT_EQ(backend.requestCount(kCancel), 0u);

    backend.scriptOnce(kCancel, fake::FakeAnswer::json({{"flag", 0}, {"error", "订单无法取消"}}));
    test::tap(button);
    test::tap(alertTitled("取消订单")->buttonAtIndex(1));
    ASSERT_TRUE(waitFor([&] { return isShowing("订单无法取消"); }));
    EXPECT_EQ(topScreen(), w);
    EXPECT_TRUE(w->isPolling());
    EXPECT_TRUE(w->headView->isTimerRunning());

    // A cancel that reached no server says so too: the order may still be out.
    advance(Hint::kToastSeconds + 1);
    backend.scriptOnce(kCancel, fake::FakeAnswer::dropped());
    test::tap(button);
    test::tap(alertTitled("取消订单")->buttonAtIndex(1));
    ASSERT_TRUE(waitFor([&] { return isShowing("链接服务器出错"); }));
    EXPECT_EQ(topScreen(), w);
    EXPECT_TRUE(w->isPolling());
}

// The question is left open while a driver is found, once by poll and once by push. Answering it
// afterwards would act for a screen no longer on top, so it has to close by itself and send
// nothing.
TEST_F(WaitingScreenTest, AnOpenCancelQuestionClosesWhenTheDriverScreenTakesOver) {
    for (const bool byPush : {false, true}) {
        scriptOrderState(1);
        auto w = open(0, 5);
        ASSERT_TRUE(test::tap(w->navigationItem().rightBarButtonItems().at(0)->customView()));
        auto question = alertTitled("取消订单");
        ASSERT_TRUE(question);
        if (byPush) {
            postDriverPush(driver("王师傅"));
        } else {
            scriptOrderState(3);
            // Two seconds reach the next poll, which now answers status 3.
            pass(2);
        }
        ASSERT_TRUE(driverScreenOpens()) << byPush;
        settle();
        // The question went with its screen, without cancelling anything.
        EXPECT_FALSE(question->isVisible()) << byPush;
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << byPush;
        EXPECT_EQ(backend.requestCount(kCancel), 0u);
        EXPECT_EQ(backend.requestCount(kStatus), 0u);

        // The driver screen's cancel asks again, with its own words.
        auto d = driverScreen();
        ASSERT_TRUE(test::tap(d->navigationItem().rightBarButtonItems().at(0)->customView()));
        auto asked = alertTitled("取消订单");
        ASSERT_TRUE(asked);
        // A different message proves that this is the driver screen's own question and not the old
        // one come back, as both share the title.
        EXPECT_NE(asked->message(), "是否取消订单");
        ASSERT_TRUE(test::tap(asked->buttonAtIndex(0)));
        settle();
        EXPECT_EQ(topScreen(), d);
        EXPECT_EQ(backend.requestCount(kStatus), 0u);
        nav->popToRootViewController(false);
        settle();
    }
}

}  // namespace
