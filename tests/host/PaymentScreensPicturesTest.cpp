// The payment screens as a passenger sees them, on the fake back-end and the virtual clock, each
// written as a picture under the build folder (pictures/app/): the payment page of a taxi and of
// a VIP car, the choices with a voucher chosen, each channel's pending or failed alert, and the
// result page after every channel, with and without a discount.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "src/app/AppDelegate.h"
#include "src/common/KWBDataInputTextFeild.h"
#include "src/model/AppNotifications.h"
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

// The result page's payment lines shrink to fit their room: none may lose its amount behind "…",
// whatever paid and whatever the discount. A fare of 12.00 less a voucher of 10 leaves a line
// ("使用微信支付2.00元") that a shrunken size must still show whole.
TEST_F(PaymentScreensPicturesTest, TheResultPageShowsEveryPaymentLineWhole) {
    ASSERT_TRUE(wechatPay->started);
    base::Json tenOff = info();
    tenOff["likemoney"][0]["denomination"] = "10";
    const auto vipFare = [](const char* yuan) {
        return fake::FakeAnswer::json({{"flag", 1}, {"data", {{"money", yuan}, {"et", 1}}}});
    };
    struct Channel {
        const char* name;
        int row;  // -1: cash (a taxi, no discount)
    };
    const Channel channels[] = {
        {"balance", 0}, {"alipay", 1}, {"wechat", 2}, {"unionpay", 3}, {"cash", -1}};
    const char* const discounts[] = {"none", "coupon", "voucher"};
    int order = 3001;
    for (const char* fare : {"12.00", "99.99"}) {
        for (const Channel& channel : channels) {
            for (int discount = 0; discount < 3; ++discount) {
                const bool cash = channel.row < 0;
                if (cash && discount > 0) continue;
                const std::string name = std::string("payment-result-") + channel.name + "-" +
                                         discounts[discount] + "-" + fare;
                SCOPED_TRACE(name);
                // A VIP car's fare comes from the server; a taxi's is entered.
                const bool vip = !cash && std::string(fare) == "12.00";
                if (vip) backend.script(Endpoints::kEverMoney, vipFare(fare));
                auto pay = open(vip ? 1 : 0, 0, tenOff, std::to_string(order++));
                if (vip)
                    ASSERT_TRUE(waitUntil([&] { return pay->textF->text() == fare; }));
                else
                    enter(pay, fare);
                if (discount > 0) test::select(pay->table, discount - 1, 3);
                settle();
                if (cash) {
                    ASSERT_TRUE(
                        test::tap(pay->navigationItem().rightBarButtonItems().at(0)->customView()));
                    settle();
                    ASSERT_TRUE(tapAlert("提示", 1));
                } else {
                    payWith(pay, channel.row);
                }
                // A VIP car's payment asks for the ended fare first.
                switch (channel.row) {
                    case 0:
                        ASSERT_TRUE(waitUntil(
                            [&] { return alertTitled("是否确定使用余额支付") != nullptr; }));
                        ASSERT_TRUE(tapAlert("是否确定使用余额支付", 1));
                        break;
                    case 1:
                        ASSERT_TRUE(waitUntil([&] { return !alipay->paid.empty(); }));
                        alipay->finish("9000");
                        alipay->paid.clear();
                        break;
                    case 2:
                        ASSERT_TRUE(waitUntil([&] { return !wechat->payRequests.empty(); }));
                        wechat->payRequests.clear();
                        base::NotificationCenter::defaultCenter().post(
                            kWeixinPaySuccessedNotification);
                        break;
                    case 3:
                        ASSERT_TRUE(waitUntil([&] { return !unionPay->started.empty(); }));
                        unionPay->finish("success");
                        unionPay->started.clear();
                        break;
                }
                ASSERT_TRUE(waitUntil([&] { return paid(); }));
                advance(1);
                picture(name);
                nav->popToRootViewController(false);
                advance(3);
            }
        }
    }
}

}  // namespace
