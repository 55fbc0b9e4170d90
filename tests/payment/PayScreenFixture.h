/*
 * Gives the payment tests a signed-in passenger, a navigation stack and ready-made order data, and
 * drives the payment page as a passenger would. A test calls open(), which builds the order JSON
 * and pushes the page, then enter() and payWith(), and asks paid() whether the result page came
 * up. The pages share one navigation controller and one user, so a test that opens several pops to
 * the root in between and restores balances it changed.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "src/common/KWBDataInputTextFeild.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/Endpoints.h"
#include "src/payment/PayFinishViewController.h"
#include "src/payment/PayViewController.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/BaseViewController.h"
#include "tests/support/LocalWeChatPay.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserActions.h"

// The payment page pushed over a plain root, for a signed-in passenger with a balance of 100.50
// yuan, 5 of gift money and coupons worth 10, WeChat Pay's order service on loopback HTTPS.
// The order "1001" allows a coupon of 10 yuan and offers one voucher of 5 ("id" 7).
class PayScreenFixture : public test::ScreenTest {
  protected:
    void SetUp() override {
        test::ScreenTest::SetUp();
        wechatPay = std::make_unique<test::LocalWeChatPay>(dataDirectory);
        wechat->registerApp(base::Settings::shared().text("wechatAppId"));
        // Signing in comes before the balances, which are written into the current user.
        signIn();
        auto user = ZRLoginDefault::currentUser();
        user->userFreeMoney = NumberValue(std::string("100.50"));
        user->userGiveMoney = NumberValue(std::string("5.00"));
        user->Preferentialvolume = NumberValue(std::string("10"));
        root = std::make_shared<BaseViewController>();
        nav = BaseNavViewController::create(root);
        show(nav);
    }
    void TearDown() override {
        // The base tears down first, while the local order service still exists; the service is
        // destroyed only after that.
        test::ScreenTest::TearDown();
        wechatPay.reset();
    }

    // The coupon value is JSON rather than a string so that tests can send a number, a text or
    // null.
    static base::Json info(const base::Json& couponValue = "10") {
        return {{"flag", 1},
                {"likemoney",
                 base::Json::array({{{"name", "满20减5"}, {"id", "7"}, {"denomination", "5"}}})},
                {"coupons_standard", couponValue},
                {"coupons_version", "1"}};
    }
    // Car type 0 is a taxi and 1 a VIP car. The order info goes in as the bytes of its JSON text,
    // not as a nested object, so a test must alter it before this call.
    static base::Json orderObject(int carType, const base::Json& orderInfo = info(),
                                  const std::string& orderId = "1001") {
        const std::string bytes = base::jsonText(orderInfo);
        return {{"orderId", orderId},
                {"driver",
                 {{"phone", "13900000000"},
                  {"name", "王师傅"},
                  {"license_plate", "京A12345"},
                  {"type", carType},
                  {"haopin", 4},
                  {"oc", 128}}},
                {"info", base::Json::binary(base::Bytes(bytes.begin(), bytes.end()))}};
    }
    std::shared_ptr<PayViewController> open(int carType = 0, double tip = 0,
                                            const base::Json& orderInfo = info(),
                                            const std::string& orderId = "1001") {
        auto pay = PayViewController::create();
        // The order and the tip are set before the push; a page pushed without an order takes the
        // stored one.
        pay->setOrderObject(orderObject(carType, orderInfo, orderId));
        pay->setXiaofei(tip);
        nav->pushViewController(pay, false);
        settle();
        waitUntil([&] { return backend.requestCount(Endpoints::kConfirmCoupons) > 0; });
        return pay;
    }
    void enter(const std::shared_ptr<PayViewController>& pay, const std::string& yuan) {
        // This only sets the text. A test that needs the end of editing calls
        // textFieldDidEndEditing itself.
        pay->textF->setText(yuan);
    }
    // Chooses a payment row (0 balance, 1 Alipay, 2 WeChat Pay, 3 UnionPay) and taps OK.
    void payWith(const std::shared_ptr<PayViewController>& pay, int row) {
        // Section 2 holds the payment rows and section 3 the discounts. Amount and discount must
        // be set by now, and a balance payment still waits for its alert to be confirmed.
        test::select(pay->table, row, 2);
        settle();
        test::tap(pay->okButton);
        settle();
    }
    // Whether the result page is on top.
    bool paid() const {
        return std::dynamic_pointer_cast<PayFinishViewController>(topScreen()) != nullptr;
    }

    std::unique_ptr<test::LocalWeChatPay> wechatPay;
    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
};
