// The payment screens as a passenger sees them, on the fake back-end and the virtual clock, each
// written as a picture under the build folder (pictures/app/): the payment page of a taxi and of
// a VIP car, the choices with a voucher chosen, each channel's pending or failed alert, and the
// result page.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "src/app/AppDelegate.h"
#include "src/common/KWBDataInputTextFeild.h"
#include "tests/host/PicturesTest.h"
#include "tests/payment/PayScreenFixture.h"

namespace {

class PaymentScreensPicturesTest : public hosttest::PicturesTest<PayScreenFixture> {
  protected:
    void picture(const std::string& name) { PicturesTest::picture(*window, name); }
    void closeAlerts() {
        for (const auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        advance(3);
    }
};

TEST_F(PaymentScreensPicturesTest, PaymentPageChoicesAlertsAndResult) {
    auto pay = open(0, 5);
    enter(pay, "30");
    picture("payment-taxi");
    test::select(pay->table, 1, 3);
    test::select(pay->table, 1, 2);
    settle();
    picture("payment-choices");

    payWith(pay, 1);
    alipay->finish("8000");
    settle();
    picture("payment-alipay-pending");
    closeAlerts();
    payWith(pay, 1);
    alipay->finish("6001");
    settle();
    picture("payment-alipay-failed");
    advance(3);

    wechatPay->service.scriptOnce(fake::WeChatOrderService::Script::ReturnFail);
    payWith(pay, 2);
    picture("payment-wechat-failed");
    closeAlerts();

    payWith(pay, 3);
    waitUntil([&] { return !unionPay->started.empty(); });
    unionPay->finish("cancel");
    advance(0.5);
    picture("payment-unionpay-cancelled");
    advance(3);

    payWith(pay, 1);
    alipay->finish("9000");
    advance(1);
    ASSERT_TRUE(paid());
    picture("payment-result");
    nav->popToRootViewController(false);
    advance(3);

    backend.script(
        Endpoints::kEverMoney,
        fake::FakeAnswer::json({{"flag", 1}, {"data", {{"money", "48.60"}, {"et", 0}}}}));
    open(1);
    advance(1);
    picture("payment-vip-car");
}

}  // namespace
