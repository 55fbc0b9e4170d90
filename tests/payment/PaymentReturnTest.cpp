// The payment apps answer by opening an address on ours, and anyone can open such an address (a
// second start of the program, a page, another program). An address counts only as the answer
// to a payment of that channel that this app started and that is not yet answered, and only
// once; a result only as the answer that channel's stand-in gave that payment. Anything else is
// logged and changes nothing: no success, no unpaid order cleared.
#include <gtest/gtest.h>

#include <functional>

#include "platform/base/Settings.h"
#include "platform/sdk/AlipaySandbox.h"
#include "platform/sdk/WeChatSandbox.h"
#include "platform/ui/Application.h"
#include "src/app/AppDelegate.h"
#include "src/model/OrderStateDefault.h"
#include "src/payment/CheckIvTextButton.h"
#include "src/payment/KWBAlipayCategory.h"
#include "src/payment/RechargeFinishViewController.h"
#include "src/payment/RechargeViewController.h"
#include "tests/payment/PayScreenFixture.h"
#include "tests/support/LogFlood.h"

namespace {

struct PaymentReturnTest : PayScreenFixture {
    void SetUp() override {
        PayScreenFixture::SetUp();
        // Addresses opened on the app reach the app delegate, as in the running program.
        ui::Application::sharedApplication().setDelegate(delegate);
    }
    // Hands the address to the app as a second start would, and lets what follows happen.
    void openOnApp(const std::string& url) {
        ui::Application::sharedApplication().openURLOnApp(url);
        advance(1);
    }
    static std::string weChatReturn(int code) {
        return base::Settings::shared().text("wechatAppId") + "://pay/?ret=" + std::to_string(code);
    }
    bool showsTopUpResult() const {
        return std::dynamic_pointer_cast<RechargeFinishViewController>(topScreen()) != nullptr;
    }
    // The sandbox WeChat in place of the double: it asks the passenger "确认支付" or "取消".
    void useWeChatSandbox() {
        auto sandbox = std::make_shared<sdk::WeChatSandbox>();
        ASSERT_TRUE(sandbox->registerApp(base::Settings::shared().text("wechatAppId")));
        useShared(&sdk::WeChatApi::setShared, sandbox);
    }
    // A WeChat payment that `pay` starts: successes handed to the app while the passenger is
    // asked are no answer, and what the passenger answers counts (取消 shows `failed`, and a
    // payment started again pays with 确认支付).
    void forgeWhileWeChatAsks(const std::function<void()>& pay,
                              const std::function<bool()>& paidShown, const std::string& failed) {
        const std::string appId = base::Settings::shared().text("wechatAppId");
        pay();
        ASSERT_TRUE(alertTitled("微信支付（沙箱）"));
        openOnApp(weChatReturn(0));
        openOnApp(sdk::WeChatSandbox::payResponseURL(appId, 0, ""));
        openOnApp(sdk::WeChatSandbox::payResponseURL(appId, 0, "", "0123456789abcdef"));
        EXPECT_FALSE(paidShown());
        EXPECT_TRUE(alertTitled("微信支付（沙箱）"));
        EXPECT_TRUE(logContains("WeChat Pay result address ignored"));

        ASSERT_TRUE(tapAlert("微信支付（沙箱）", 0));  // 取消
        advance(1);
        EXPECT_TRUE(isShowing(failed));
        EXPECT_FALSE(paidShown());
        advance(3);

        pay();
        ASSERT_TRUE(tapAlert("微信支付（沙箱）", 1));  // 确认支付
        advance(1);
        EXPECT_TRUE(paidShown());
    }
};

TEST_F(PaymentReturnTest, AWeChatResultCountsOnceForTheWeChatPaymentUnderWay) {
    ASSERT_TRUE(wechatPay->started);
    auto pay = open();
    enter(pay, "25.30");

    // No payment started: a forged success.
    openOnApp(weChatReturn(0));
    EXPECT_FALSE(paid());
    EXPECT_TRUE(OrderStateDefault::isFinishOrder());
    EXPECT_TRUE(logContains("no WeChat payment of ours waits for it"));

    // An Alipay payment under way is no WeChat payment.
    payWith(pay, 1);
    ASSERT_EQ(alipay->paid.size(), 1u);
    openOnApp(weChatReturn(0));
    EXPECT_FALSE(paid());
    alipay->finish("6001");
    advance(3);

    // A WeChat payment: its one answer counts, the passenger cancelled in WeChat.
    payWith(pay, 2);
    ASSERT_EQ(wechat->payRequests.size(), 1u);
    openOnApp(weChatReturn(-2) + "&errStr=cancel");
    EXPECT_TRUE(isShowing("付款失败!"));
    EXPECT_TRUE(logContains("错误，retcode = -2, retstr = cancel"));
    advance(3);
    // That payment was answered: a success after it is not its answer.
    openOnApp(weChatReturn(0));
    EXPECT_FALSE(paid());
    EXPECT_TRUE(OrderStateDefault::isFinishOrder());

    // The next payment's success pays.
    payWith(pay, 2);
    ASSERT_EQ(wechat->payRequests.size(), 2u);
    openOnApp(weChatReturn(0));
    EXPECT_TRUE(paid());
    EXPECT_FALSE(OrderStateDefault::isFinishOrder());
}

TEST_F(PaymentReturnTest, TheTopUpScreenTakesNoWeChatResultItDidNotAskFor) {
    ASSERT_TRUE(wechatPay->started);
    auto recharge = std::make_shared<RechargeViewController>();
    recharge->setMoney(50);
    nav->pushViewController(recharge, false);
    settle();
    ASSERT_TRUE(test::tap(recharge->rows[1]));  // WeChat Pay

    openOnApp(weChatReturn(0));
    EXPECT_FALSE(showsTopUpResult());
    EXPECT_FALSE(isShowing("谢谢使用"));

    ASSERT_TRUE(test::tap(recharge->okButton));
    ASSERT_EQ(wechat->payRequests.size(), 1u);
    openOnApp(weChatReturn(0));
    EXPECT_TRUE(showsTopUpResult());
}

TEST_F(PaymentReturnTest, AWeChatSuccessWhileThePassengerIsAskedIsNotThePaymentsAnswer) {
    ASSERT_TRUE(wechatPay->started);
    useWeChatSandbox();
    auto pay = open();
    enter(pay, "25.30");
    forgeWhileWeChatAsks([&] { payWith(pay, 2); },
                         [&] {
                             // Paid also when the unpaid order is gone, whatever is on screen.
                             return paid() || !OrderStateDefault::isFinishOrder();
                         },
                         "付款失败!");
}

TEST_F(PaymentReturnTest, AWeChatSuccessWhileThePassengerIsAskedDoesNotTopUp) {
    ASSERT_TRUE(wechatPay->started);
    useWeChatSandbox();
    auto recharge = std::make_shared<RechargeViewController>();
    recharge->setMoney(50);
    nav->pushViewController(recharge, false);
    settle();
    ASSERT_TRUE(test::tap(recharge->rows[1]));  // WeChat Pay
    forgeWhileWeChatAsks([&] { ASSERT_TRUE(test::tap(recharge->okButton)); },
                         [&] { return showsTopUpResult() || isShowing("谢谢使用"); }, "充值失败!");
}

// The sandbox Alipay asks the passenger "付款" or "取消"; a success handed to the app while that
// question is open is not the answer.
TEST_F(PaymentReturnTest, AnAlipayResultIsOnlyTheChannelsOwnAnswer) {
    useShared(&sdk::AlipaySdk::setShared, std::make_shared<sdk::AlipaySandbox>());
    auto pay = open();
    enter(pay, "25.30");
    payWith(pay, 1);
    ASSERT_TRUE(alertTitled("支付宝（沙箱）"));

    openOnApp("hgvakc80604://safepay/?resultStatus=9000");
    openOnApp(sdk::AlipaySandbox::resultURL(KWBAlipayCategory::kScheme, "9000", ""));
    EXPECT_FALSE(paid());
    EXPECT_TRUE(pay->isPaying());
    EXPECT_TRUE(logContains("not the answer to the payment under way"));

    // The passenger's own answer counts.
    ASSERT_TRUE(tapAlert("支付宝（沙箱）", 0));  // 取消
    advance(1);
    EXPECT_TRUE(isShowing("付款失败!"));
    EXPECT_FALSE(pay->isPaying());
    advance(3);

    // Nothing waits any more: a success is only logged.
    openOnApp("hgvakc80604://safepay/?resultStatus=9000");
    EXPECT_FALSE(paid());
    EXPECT_TRUE(OrderStateDefault::isFinishOrder());

    payWith(pay, 1);
    ASSERT_TRUE(tapAlert("支付宝（沙箱）", 1));  // 付款
    advance(1);
    EXPECT_TRUE(paid());
}

// A flood of pushes leaves lines out of the log; a refused payment answer is never one of them.
TEST_F(PaymentReturnTest, ARefusedAnswerIsLoggedWhateverFloodsTheLog) {
    useShared(&sdk::AlipaySdk::setShared, std::make_shared<sdk::AlipaySandbox>());
    auto pay = open();
    enter(pay, "25.30");
    const test::LogFlood flood;
    base::log("a plain line");
    ASSERT_FALSE(logContains("a plain line")) << "the flood leaves plain lines out";

    openOnApp(weChatReturn(0));
    EXPECT_TRUE(logContains("WeChat Pay result 0 ignored"));
    payWith(pay, 1);
    ASSERT_TRUE(alertTitled("支付宝（沙箱）"));
    openOnApp(sdk::AlipaySandbox::resultURL(KWBAlipayCategory::kScheme, "9000", ""));
    EXPECT_TRUE(logContains("not the answer to the payment under way"));
    EXPECT_FALSE(paid());
}

}  // namespace
