// The top-up page's hand-back: the amount and gift the server's page passes in its "#?" address
// open the top-up screen; anything else is refused.
#include <chrono>

#include "src/payment/CheckIvTextButton.h"
#include "src/payment/RechargeFinishCell.h"
#include "src/payment/RechargeFinishViewController.h"
#include "src/payment/RechargeViewController.h"
#include "src/payment/RechargeWebViewController.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/DecimalCommaLocale.h"

namespace {

using Frame = ui::WebEngineClient::Frame;

// The hand-back tests need the server's page in the scripted engine, and they build their links
// from the same address that the page was registered under.
class TopUpTest : public AccountFixture {
  protected:
    // Tests append the "#?" fragment to this string, so a link differs from the loaded page in its
    // fragment alone.
    std::string chargeAddress() const {
        return api("Shop/Shop/charge/id/25/ckStr/" + check("chargeCheckKey")) + loginSuffix();
    }
    // The page is registered with the engine before the controller opens, so the address has an
    // answer when it is loaded.
    std::shared_ptr<RechargeWebViewController> openCharge() {
        ui::ScriptedWebEngine::addPage(chargeAddress(), {"充值", "", nullptr});
        auto charge = std::make_shared<RechargeWebViewController>();
        open(charge);
        return charge;
    }
    // Gives null if the web view runs on another kind of engine; the callers dereference the
    // result without a check.
    static std::shared_ptr<ui::ScriptedWebEngine> engine(const RechargeWebViewController& page) {
        return std::dynamic_pointer_cast<ui::ScriptedWebEngine>(page.webView->engine());
    }
};

// One charge page serves all the cases. An accepted fragment puts a top-up screen on it, which is
// popped again, and a refused one leaves the page on top, so each case starts from the same stack.
TEST_F(TopUpTest, TheHandBackOpensTheTopUpScreenWithTheAmountAndTheGift) {
    struct Case {
        std::string fragment;
        double money, gift;  // money 0: refused
    };
    // The amount is what follows the last "=" of the first "&" part, or the whole part if it has
    // none: "a=b=20.25" gives 20.25 and "50" gives 50. The gift comes from the last part, so "x=1"
    // in the middle is passed over. The value 1.005 has three decimals: as an amount it refuses
    // the hand-back, as a gift it merely counts as 0. "1e3" is refused although it equals 1000,
    // and 9999999999 shows that there is an upper limit too.
    const std::vector<Case> cases = {
        {"#?money=50&gift=10", 50, 10},
        {"#?money=50", 50, 0},
        {"#?money=50&x=1&gift=12.5", 50, 12.5},
        {"#?50&10", 50, 10},
        {"#?a=b=20.25&gift=0", 20.25, 0},
        {"#?money=0.01", 0.01, 0},
        // A gift that cannot be read, or below 0, is none.
        {"#?money=50&gift=abc", 50, 0},
        {"#?money=50&gift=-5", 50, 0},
        {"#?money=50&gift=", 50, 0},
        {"#?money=50&gift=1.005", 50, 0},
        // Refused: no amount above 0 with at most two decimals.
        {"#?money=0&gift=10", 0, 0},
        {"#?money=-5", 0, 0},
        {"#?money=1.005", 0, 0},
        {"#?money=1e3", 0, 0},
        {"#?money=nan", 0, 0},
        {"#?money=", 0, 0},
        {"#?", 0, 0},
        {"#?money=9999999999", 0, 0},
    };
    auto charge = openCharge();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        // The page's own hand-back never loads anything.
        EXPECT_FALSE(engine(*charge)->clickLink(chargeAddress() + c.fragment));
        advance(1);
        auto recharge = std::dynamic_pointer_cast<RechargeViewController>(nav->topViewController());
        // Checks both directions at once: a screen must be there when money is above 0 and must be
        // missing when it is 0. It is an ASSERT because a wrong stack would mislead the cases that
        // follow.
        ASSERT_EQ(recharge != nullptr, c.money > 0);
        // After a refusal the charge page is still on top, so there is nothing to read and nothing
        // to pop.
        if (!recharge) continue;
        EXPECT_DOUBLE_EQ(recharge->money(), c.money);
        EXPECT_DOUBLE_EQ(recharge->giftmoney(), c.gift);
        // The top-up screen has to go before the next fragment, since a hand-back made while it is
        // on top opens no second one.
        nav->popViewController(false);
        settle();
    }
}

// The order matters: the first three refusals are tried while the server's page is loaded, and
// then the engine is moved on to another site for the last one.
TEST_F(TopUpTest, OnlyTheServersOwnPageHandsBack) {
    auto charge = openCharge();
    // From a frame inside the page, by the page's script with no tap, or to another site's
    // address: refused.
    EXPECT_FALSE(engine(*charge)->clickLink(chargeAddress() + "#?money=50", Frame::Sub));
    EXPECT_FALSE(engine(*charge)->scriptNavigate(chargeAddress() + "#?money=50"));
    EXPECT_FALSE(engine(*charge)->clickLink("http://elsewhere.test/#?money=50"));
    advance(1);
    EXPECT_EQ(nav->topViewController(), charge);
    // A page of another site, reached from the top-up page, cannot hand back either.
    ui::ScriptedWebEngine::addPage("http://elsewhere.test/pay", {"别处", "", nullptr});
    EXPECT_TRUE(engine(*charge)->clickLink("http://elsewhere.test/pay"));
    advance(1);
    // The address is the server's own and the tap is in the main frame, exactly as in an accepted
    // hand-back. What differs is the page now loaded, so the refusal must come from the page the
    // link is on, not from its target.
    EXPECT_FALSE(engine(*charge)->clickLink(chargeAddress() + "#?money=50"));
    advance(1);
    EXPECT_EQ(nav->topViewController(), charge);
    // An address without the marker loads as usual.
    EXPECT_TRUE(engine(*charge)->clickLink(chargeAddress()));
}

// A double tap on the page's button must not stack two payment screens, yet the block has to end
// once the passenger is back on the page.
TEST_F(TopUpTest, AHandBackRepeatedWhileItsScreenIsOnTopOpensNoOther) {
    auto charge = openCharge();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(engine(*charge)->clickLink(chargeAddress() + "#?money=66&gift=6"));
    advance(1);
    // The three are the root, the charge page and a single top-up screen; without the check on
    // repeats there would be five.
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    // Back on the page, the passenger chooses again.
    nav->popViewController(false);
    settle();
    // The amount differs from the earlier 66, so reading 50 below proves that a new screen was
    // opened with the new values.
    EXPECT_FALSE(engine(*charge)->clickLink(chargeAddress() + "#?money=50"));
    advance(1);
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    auto recharge = std::dynamic_pointer_cast<RechargeViewController>(nav->topViewController());
    ASSERT_NE(recharge, nullptr);
    EXPECT_DOUBLE_EQ(recharge->money(), 50);
}

TEST_F(TopUpTest, TheTopUpScreenShowsTheAmountAndItsThreeChannels) {
    // The same under a locale whose numbers take a decimal comma.
    const test::DecimalCommaLocale commas;
    auto recharge = std::make_shared<RechargeViewController>();
    // Both values are set before the screen opens, the same order that openTopUp() uses.
    recharge->setMoney(50);
    recharge->setGiftmoney(10);
    open(recharge);
    EXPECT_EQ(recharge->moneyLbl->text(), "充值金额：50.00元");
    ASSERT_EQ(recharge->rows.size(), 3u);
    EXPECT_EQ(recharge->rows[0]->lbl->text(), "使用支付宝充值");
    EXPECT_EQ(recharge->rows[2]->tag(), RechargeViewController::kRowTagBase + 2);
    ASSERT_TRUE(test::tap(recharge->rows[2]));
    EXPECT_EQ(recharge->index, 2);
    // The choice is exclusive: with index 2 the check mark shows on the third row and is hidden on
    // the first two.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(recharge->rows[i]->checkIv->isHidden(), i != 2) << i;
    // The flag picks the unit of "total": false gives yuan with two decimals, "50.00", and true
    // gives whole fen, "5000". The texts are compared in full, so the key order counts as well,
    // and a decimal comma from the locale would fail the first one.
    EXPECT_EQ(RechargeViewController::passBackText(recharge->passBack(false)),
              R"({"uid":"25","total":"50.00","isTopUp":"1"})");
    EXPECT_EQ(RechargeViewController::passBackText(recharge->passBack(true)),
              R"({"uid":"25","total":"5000","isTopUp":"1"})");
}

}  // namespace

namespace {

class TopUpChannelsTest : public AccountFixture {
  protected:
    // The channel is the row's index, 0 for Alipay and 2 for UnionPay, and must lie within the
    // three rows because it is used unchecked as a subscript. The tap is an EXPECT since an ASSERT
    // cannot stand in a function that returns a value.
    std::shared_ptr<RechargeViewController> openTopUp(int channel, double money = 50,
                                                      double gift = 10) {
        auto recharge = std::make_shared<RechargeViewController>();
        recharge->setMoney(money);
        recharge->setGiftmoney(gift);
        open(recharge);
        EXPECT_TRUE(test::tap(recharge->rows[static_cast<std::size_t>(channel)]));
        return recharge;
    }
    // Null when some other screen is on top, so callers assert on the result before they read it.
    std::shared_ptr<RechargeFinishViewController> finishPage() const {
        return std::dynamic_pointer_cast<RechargeFinishViewController>(nav->topViewController());
    }
    // A top-up's trade number: the seconds since 1970 when it was made, then a few digits more,
    // 19 at most.
    static long long secondsSince1970() {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    // Reads as many leading digits as the current time has: with a ten-digit clock,
    // "1700000000123" yields 1700000000, which must lie between the moment before the tap and now,
    // both included. The length and digit checks come first because stoll throws on text that is
    // not a number. A failed ASSERT leaves this helper but not the calling test.
    static void expectTradeNumberMadeSince(long long since, const std::string& number) {
        const long long now = secondsSince1970();
        const std::size_t digits = std::to_string(now).size();
        ASSERT_LE(number.size(), 19u) << number;
        ASSERT_GT(number.size(), digits) << number;
        ASSERT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
        const auto seconds = std::stoll(number.substr(0, digits));
        EXPECT_TRUE(seconds >= since && seconds <= now) << number;
    }
};

TEST_F(TopUpChannelsTest, AlipayPaysTheAmountWithTheTopUpPassBackAndOpensTheResult) {
    // The same under a locale whose numbers take a decimal comma.
    const test::DecimalCommaLocale commas;
    auto recharge = openTopUp(0);
    // Taken before the tap, so it is a lower bound for the time inside the trade number even if
    // the second changes in between.
    const long long tapped = secondsSince1970();
    ASSERT_TRUE(test::tap(recharge->okButton));
    ASSERT_EQ(alipay->paid.size(), 1u);
    EXPECT_TRUE(alipay->paid[0].checked.fault.empty()) << alipay->paid[0].checked.fault;
    // Alipay gets its amount in yuan, so the pass-back's total reads "50.00" just like total_fee.
    // The UnionPay request carries fen in both places instead.
    EXPECT_NE(alipay->paid[0].orderString.find(R"({"uid":"25","total":"50.00","isTopUp":"1"})"),
              std::string::npos);
    EXPECT_NE(alipay->paid[0].orderString.find("total_fee=\"50.00\""), std::string::npos);
    expectTradeNumberMadeSince(tapped, alipay->paid[0].checked.fields.value("out_trade_no", ""));
    alipay->finish(std::string("9000"));
    advance(1);
    auto finish = finishPage();
    ASSERT_NE(finish, nullptr);
    // Holds the index of the channel that was paid with: 0 here, 2 after a UnionPay payment.
    EXPECT_EQ(finish->mehtod, 0);
    EXPECT_DOUBLE_EQ(finish->totalMoney, 50);
    EXPECT_DOUBLE_EQ(finish->giftMoney, 10);
    // The result page drops the decimals of a whole amount, unlike the "50.00" on the top-up
    // screen.
    EXPECT_EQ(finish->amountLbl->text(), "充值金额:50元");

    // A second top-up that Alipay refuses stays with the alert-style hint.
    nav->popViewController(false);
    settle();
    // No row is tapped again: the screen underneath is the same object, and its choice of Alipay
    // has to survive the first payment.
    ASSERT_TRUE(test::tap(recharge->okButton));
    alipay->finish(std::string("4000"));
    // A short step, so that the hint is still on screen when it is looked up; three seconds would
    // let it go.
    advance(0.1);
    EXPECT_NE(test::findByText(window, "充值失败!"), nullptr);
    EXPECT_EQ(nav->topViewController(), recharge);
}

TEST_F(TopUpChannelsTest, UnionPayOpensATransactionAndPaysItWithThePlugIn) {
    auto recharge = openTopUp(2, 50, 0);
    const long long tapped = secondsSince1970();
    ASSERT_TRUE(test::tap(recharge->okButton));
    // The plug-in can start only after the backend has answered the transaction request, so the
    // test waits for it rather than checking right after the tap.
    ASSERT_TRUE(waitFor([&] { return !unionPay->started.empty(); }));
    const auto sent = backend.lastRequestTo("passenger_v_1_3/upacp/appConsume_v3");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("uid"), "25");
    // 50 yuan in fen, 50 × 100. The same figure stands as the total in reqReserved.
    EXPECT_EQ(sent->field("amount"), "5000");
    EXPECT_EQ(sent->field("reqReserved"), R"({"uid":"25","total":"5000","isTopUp":"1"})");
    EXPECT_EQ(sent->field("token").size(), 48u);
    expectTradeNumberMadeSince(tapped, sent->field("or_id"));
    EXPECT_EQ(unionPay->started[0].mode, "00");
    EXPECT_FALSE(recharge->HUD()->isShowing());

    struct Case {
        std::string result, hint;
    };
    // One started payment reports three results in turn. Cancel and fail each show their own hint
    // and leave the top-up screen in place, which is why success can still follow without another
    // tap. The three seconds let one hint go before the next.
    for (const auto& c : {Case{"cancel", "用户取消支付"}, Case{"fail", "用户支付失败"}}) {
        unionPay->finish(c.result);
        advance(0.1);
        EXPECT_NE(test::findByText(window, c.hint), nullptr) << c.result;
        advance(3);
    }
    unionPay->finish("success");
    advance(1);
    auto finish = finishPage();
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->mehtod, 2);
    auto cell = std::dynamic_pointer_cast<RechargeFinishCell>(finish->table->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->payMethodLbl->text(), "银行卡充值");
    EXPECT_EQ(cell->payNumLbl->text(), "¥50元");
    EXPECT_TRUE(cell->giftLbl->isHidden());  // no gift
    EXPECT_TRUE(cell->giftNumLbl->isHidden());
    // The button returns to the root, past the top-up screen that lies underneath, so a finished
    // top-up cannot be reached again by going back.
    ASSERT_TRUE(test::tap(finish->finishButton));
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
}

// Both failures happen before a payment starts: first the backend answers with a refusal, then
// with something that is not an answer at all. The screen stays usable, as the second tap shows.
TEST_F(TopUpChannelsTest, ARefusedOrFailedTransactionShowsItsTextAndPaysNothing) {
    const std::string path = "passenger_v_1_3/upacp/appConsume_v3";
    auto recharge = openTopUp(2);
    backend.scriptOnce(path, fake::FakeAnswer::json(
                                 {{"flag", 0}, {"error", "该账号已在其他设备登录，请重新登录"}}));
    ASSERT_TRUE(test::tap(recharge->okButton));
    ASSERT_TRUE(waitFor([&] { return !recharge->HUD()->isShowing(); }));
    settle();
    // The short request reads the answer itself: a refusal shows the answer's "error".
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_NE(test::findByText(window, "该账号已在其他设备登录，请重新登录"), nullptr);

    advance(3);  // the hint goes
    // A plain-text body with status 500 has no "error" field to show, so the fixed failure text is
    // expected in its place.
    backend.scriptOnce(path, fake::FakeAnswer::raw("busy", "text/plain", 500));
    ASSERT_TRUE(test::tap(recharge->okButton));
    ASSERT_TRUE(waitFor([&] { return !recharge->HUD()->isShowing(); }));
    settle();
    EXPECT_NE(test::findByText(window, "获取数据失败请重试"), nullptr);
    // Checked once at the end, which covers both attempts.
    EXPECT_TRUE(unionPay->started.empty());
}

// 0.125 yuan is exactly 12.5 fen, and a double holds 0.125 without error, so it is a true tie: it
// goes to the even 12, where rounding halves up would give 13. The other amounts come to whole
// fen.
TEST_F(TopUpChannelsTest, FenAreRoundedToTheNearestWithHalvesToEven) {
    struct Case {
        double yuan;
        const char* fen;
    };
    for (const auto& c : {Case{50, "5000"}, Case{0.125, "12"}, Case{0.01, "1"}, Case{12.5, "1250"}})
        EXPECT_EQ(RechargeViewController::fenText(c.yuan), c.fen) << c.yuan;
}

}  // namespace
