/*
 * Checks the panel of home, work and common address shortcuts, first alone and then as opened from
 * the home screen. Alone, a listener records what the panel reports, since the panel only tells
 * its delegate and leaves closing to its owner. From the home screen, the same taps are followed
 * to their end: a taxi call for the confirmed address, or the hint or payment page for an unpaid
 * order. The order state is shared and outlives a screen, so the looping tests set it anew for
 * each case.
 */
#include "src/model/OrderStateDefault.h"
#include "src/payment/PayViewController.h"
#include "src/ride/ComAddressView.h"
#include "src/ride/InfoConfirmationViewController.h"
#include "tests/ride/BookingFixture.h"

namespace {

// Keeps the two kinds of report apart: codes for shortcuts, set-up and close, and button indexes
// for the unpaid-order alert.
struct CodeListener : ComAddressViewDelegate {
    std::vector<int> codes;
    std::vector<int> unpaidAnswers;
    void ClickSettingAddressButtonAction(int code) override { codes.push_back(code); }
    void comAddressViewClickAlertViewButtonTag(ComAddressView&, int index) override {
        unpaidAnswers.push_back(index);
    }
};

class AddressShortcutsTest : public BookingFixture {
  protected:
    // Needs a signed-in passenger first, because the shortcuts depend on the stored addresses. The
    // listener is attached before the panel is shown, so no report is missed.
    std::shared_ptr<ComAddressView> openPanel() {
        push(std::make_shared<ui::ViewController>());
        // As the home screen places it: built for its view, then 64 points taller.
        panel = ComAddressView::initWithFrame({0, 0, 375, 603});
        panel->setFrame({0, 0, 375, 667});
        panel->delegate = listener;
        panel->beginAddress = "人民政府";
        nav->view()->addSubview(panel);
        settle();
        return panel;
    }
    // Null when no view has the tag or when that view is not a button.
    std::shared_ptr<ui::Button> shortcut(int tag) const {
        return std::dynamic_pointer_cast<ui::Button>(panel->viewWithTag(tag));
    }

    std::shared_ptr<CodeListener> listener = std::make_shared<CodeListener>();
    std::shared_ptr<ComAddressView> panel;
};

TEST_F(AddressShortcutsTest, ButtonsSitInTheMiddleAndAreGreenForAnyStoredText) {
    signInWithAddresses("青澜市火车站", "72830", "");
    openPanel();
    // The buttons step by 90 points. One 70 points wide at 152.5 has its centre at 187.5, the
    // middle of the 375-point panel.
    const double lefts[] = {62.5, 152.5, 242.5};
    // The work text 72830 is no real address but still gives the green picture; only the empty
    // common address gets the other one.
    const char* backgrounds[] = {"bgaddressgreenbtn.png", "bgaddressgreenbtn.png",
                                 "bgaddressbtn.png"};
    for (int i = 0; i < 3; ++i) {
        auto button = shortcut(ComAddressView::kAddressTagBase + i);
        ASSERT_TRUE(button);
        EXPECT_DOUBLE_EQ(button->frame().minX(), lefts[i]);
        EXPECT_EQ(button->backgroundImageForState(ui::Control::Normal),
                  ui::Image::named(backgrounds[i]))
            << i;
    }
    EXPECT_TRUE(test::findByText(panel, "回家") && test::findByText(panel, "上班") &&
                test::findByText(panel, "常用"));
}

TEST_F(AddressShortcutsTest, ATapConfirmsOffersTheSetUpOrThePaymentInThatOrder) {
    struct Case {
        bool unpaid;
        int tag;
        std::string shown;  // alert title/message, or "box" for the confirmation box
        int answer;         // button index tapped
        std::vector<int> codes, unpaidAnswers;
        bool boxStays;
    };
    const int home = 10, work = 11, common = 12;
    // An unpaid order comes before everything else, even for a shortcut that has an address.
    // Without one, the stored home address opens the box, and confirming it reports the button's
    // own tag, 10. Work offers the set-up although its text 72830 made the button green, and
    // accepting reports 33. Declining reports nothing, except for the unpaid-order alert, which
    // reports either button.
    for (const Case& c : std::vector<Case>{
             {false, home, "box", 1, {home}, {}, true},
             {false, home, "box", 0, {}, {}, false},
             {false, work, "提示/该默认地址没有设置 是否前去设置", 1, {33}, {}, false},
             {false, common, "提示/该默认地址没有设置 是否前去设置", 0, {}, {}, false},
             {true, work, "您当前有未付款订单，请点击完成付款/", 0, {}, {0}, false},
             {true, home, "您当前有未付款订单，请点击完成付款/", 1, {}, {1}, false},
         }) {
        signInWithAddresses("青澜市火车站", "72830", "");
        OrderStateDefault::changeOrderState(c.unpaid);
        listener->codes.clear();
        listener->unpaidAnswers.clear();
        openPanel();
        ASSERT_TRUE(test::tap(shortcut(c.tag)));
        if (c.shown == "box") {
            ASSERT_TRUE(panel->cusAlertView);
            EXPECT_EQ(panel->cusAlertView->beginllbl->text(), "人民政府");
            EXPECT_EQ(panel->cusAlertView->endLbl->text(), "青澜市火车站");
            EXPECT_TRUE(test::findByText(panel->cusAlertView, "是否确认发布打车"));
            ASSERT_TRUE(test::tap(panel->cusAlertView->viewWithTag(
                CustomAddressAlertview::kButtonTagBase + c.answer)));
            // Confirming leaves the box in place for the panel's owner to remove with the panel;
            // cancelling drops it at once.
            EXPECT_EQ(panel->cusAlertView != nullptr, c.boxStays);
        } else {
            // Title and message are joined by a slash, so the unpaid-order alert, which has no
            // message, ends in one.
            EXPECT_EQ(alertText(), c.shown);
            ASSERT_TRUE(onlyAlert());
            ASSERT_TRUE(test::tap(onlyAlert()->buttonAtIndex(c.answer)));
        }
        EXPECT_EQ(listener->codes, c.codes) << c.tag << " " << c.answer;
        EXPECT_EQ(listener->unpaidAnswers, c.unpaidAnswers) << c.tag << " " << c.answer;
        EXPECT_TRUE(panel->superview()) << "the panel never closes itself";
        // push builds a navigation controller only when there is none, so both are dropped here to
        // give the next case a fresh window.
        window->setRootViewController(nullptr);
        nav.reset();
    }
}

TEST_F(AddressShortcutsTest, TheCloseButtonReportsItsTag) {
    signInWithAddresses("", "", "");
    openPanel();
    ASSERT_TRUE(test::tap(shortcut(ComAddressView::kCloseTag)));
    EXPECT_EQ(listener->codes, (std::vector<int>{20}));
}

// From the home screen's add button to the confirmation screen.
TEST_F(AddressShortcutsTest, AConfirmedShortcutOpensTheConfirmationThatCallsATaxiAtOnce) {
    signInWithAddresses("青澜市火车站", "", "");
    // The passenger keeps the addresses above: the refresh from the server brings nothing.
    backend.script(kUserInfo, fake::FakeAnswer::json({{"flag", 0}, {"error", ""}}));
    showHome();
    ASSERT_TRUE(closeBanners());
    home->senBeginWhenPop(place("人民政府", 30.5812f, 114.2978f));
    auto add = home->homePageFooterView->viewWithTag(1);
    ASSERT_TRUE(test::tap(add));
    advance(0.5);
    auto panel = home->addressShortcuts();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->frame(), (ui::Rect{0, 0, 375, home->view()->bounds().height() + 64}));
    // The panel covers the button; a second tap in code opens no second panel.
    home->ClickHomePageFooterViewWhickButton(std::static_pointer_cast<ui::Button>(add));
    // Compares the pointers: the panel already open is kept, not replaced by an equal one.
    EXPECT_EQ(home->addressShortcuts(), panel);

    ASSERT_TRUE(test::tap(panel->viewWithTag(10)));
    ASSERT_TRUE(panel->cusAlertView);
    ASSERT_TRUE(
        test::tap(panel->cusAlertView->viewWithTag(CustomAddressAlertview::kButtonTagBase + 1)));
    advance(1);
    EXPECT_FALSE(home->addressShortcuts());
    // The local pointer keeps the panel alive after the home screen lets go of it, so its removal
    // from the view can still be checked.
    EXPECT_FALSE(panel->superview());
    // Over the home screen (the waiting screen follows once the call is answered).
    ASSERT_GE(nav->viewControllers().size(), 2u);
    // Taken by position and not as the top screen, because the waiting screen may already lie over
    // it.
    auto confirmation =
        std::dynamic_pointer_cast<InfoConfirmationViewController>(nav->viewControllers()[1]);
    ASSERT_TRUE(confirmation);
    EXPECT_TRUE(confirmation->shouldCallCar);
    ASSERT_EQ(confirmation->headerArray->size(), 2u);
    // The second entry is the destination, filled from the stored home address.
    EXPECT_EQ((*confirmation->headerArray)[1]->mName, "青澜市火车站");
    // Nothing is tapped on the confirmation screen; shouldCallCar alone makes it send the call,
    // and exactly once.
    ASSERT_TRUE(
        waitFor([&] { return backend.requestCount("passenger_v_1_3/order/callCar") == 1; }));
    const auto call = backend.lastRequestTo("passenger_v_1_3/order/callCar");
    EXPECT_EQ(call->field("end_addr"), "青澜市火车站");
    EXPECT_EQ(call->field("type"), "0");
}

// The home screen's answer to the unpaid-order alert: a hint, or the payment page of the
// stored order.
TEST_F(AddressShortcutsTest, TheUnpaidOrderIsPaidFromTheHomeScreen) {
    struct Case {
        int answer;
        bool payPage;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        signInWithAddresses("青澜市火车站", "", "");
        backend.script(kUserInfo, fake::FakeAnswer::json({{"flag", 0}, {"error", ""}}));
        // Stored as the raw bytes of the JSON text, not as a nested object.
        const std::string info = R"({"flag":1,"coupons_standard":"10","coupons_version":"1"})";
        OrderStateDefault::saveUserOrder(
            {{"orderId", "1007"},
             {"driver", {{"name", "王师傅"}, {"type", 0}}},
             {"info", base::Json::binary(base::Bytes(info.begin(), info.end()))}});
        OrderStateDefault::changeOrderState(true);
        showHome();
        ASSERT_TRUE(closeBanners());
        home->senBeginWhenPop(place("人民政府", 30.5812f, 114.2978f));
        ASSERT_TRUE(test::tap(home->homePageFooterView->viewWithTag(1)));
        advance(0.5);
        auto panel = home->addressShortcuts();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(test::tap(panel->viewWithTag(10)));
        // The newest alert is the one the tap has just raised.
        auto alert = ui::AlertView::visibleAlerts().back();
        EXPECT_EQ(alert->title(), "您当前有未付款订单，请点击完成付款");
        ASSERT_TRUE(test::tap(alert->buttonAtIndex(c.answer)));
        advance(1);
        auto pay = std::dynamic_pointer_cast<PayViewController>(nav->topViewController());
        EXPECT_EQ(pay != nullptr, c.payPage);
        if (pay) {
            EXPECT_EQ(pay->orderId, "1007");
        } else {
            EXPECT_TRUE(test::findByText(window, "当前存在未完成订单，无法完成用车"));
        }
        EXPECT_FALSE(home->addressShortcuts());
        // Neither answer settles the order: the state set by changeOrderState(true) must survive
        // both the hint and the opening of the payment page.
        EXPECT_TRUE(OrderStateDefault::isFinishOrder());
        window->setRootViewController(nullptr);
        nav.reset();
        advance(3);
    }
}

}  // namespace
