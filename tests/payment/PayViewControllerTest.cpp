// The payment page: what it checks before paying, the amount and pass-back text it sends on each
// channel, the discounts, the running fare of a trip that is not a taxi, and the unpaid flag.
#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.h"
#include "src/app/AppDelegate.h"
#include "src/model/DriverHasSingleEntity.h"
#include "src/model/OrderStateDefault.h"
#include "src/payment/LikeMoneyModel.h"
#include "src/payment/MoneyText.h"
#include "src/payment/PayTypeSelectModel.h"
#include "src/payment/PayTypeSelectTableCell.h"
#include "src/payment/XMLHelper.h"
#include "tests/payment/PayScreenFixture.h"

namespace {

using Fake = fake::FakeAnswer;

struct PayViewControllerTest : PayScreenFixture {
    std::string fieldOf(const char* path, const std::string& name) {
        const auto request = backend.lastRequestTo(path);
        return request ? request->field(name) : std::string("(none)");
    }
};

TEST_F(PayViewControllerTest, RefusesToPayWhatCannotBePaid) {
    struct Case {
        const char* what;
        std::string amount;
        double tip;
        int discountRow;  // -1 none, 0 the coupon of 10, 1 the voucher of 5
        std::string hint;
    };
    const Case cases[] = {
        {"no amount", "", 0, -1, "请输入付款金额！"},
        {"zero", "0", 0, -1, "请输入付款金额！"},
        {"below the tip", "9.99", 10, -1, "付款金额不得少于小费！您需支付小费10.00元"},
        {"coupon as large as the amount", "10", 0, 0, "当前支付金额为0元，无法进行支付！"},
    };
    for (const auto& c : cases) {
        auto pay = open(0, c.tip);
        enter(pay, c.amount);
        if (c.discountRow >= 0) test::select(pay->table, c.discountRow, 3);
        test::tap(pay->okButton);
        settle();
        EXPECT_TRUE(isShowing(c.hint)) << c.what;
        EXPECT_FALSE(pay->isPaying()) << c.what;
        nav->popToRootViewController(false);
        advance(3);
    }
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(backend.requestCount(Endpoints::kBalancePay), 0u);

    // A voucher worth more than the amount leaves nothing to pay; the tip itself is enough.
    auto pay = open(0, 10, info("0"));
    enter(pay, "4");
    test::select(pay->table, 1, 3);
    pay->checkCouponsAndKims();
    EXPECT_EQ(pay->getPayAmount(), 0);
    enter(pay, "10");
    pay->checkCouponsAndKims();
    EXPECT_EQ(pay->getPayAmount(), 500);
}

// Every amount from 0.01 to 100.00 is charged to the fen, and the pass-back text carries it.
TEST_F(PayViewControllerTest, EveryAmountIsChargedToTheFen) {
    auto pay = open();
    for (long long fen = 1; fen <= 10000; ++fen) {
        enter(pay, MoneyText::yuan(fen));
        ASSERT_EQ(pay->getPayAmount(), fen) << MoneyText::yuan(fen);
        const auto attach = base::parseJsonFromOutside(pay->formatAttachString());
        ASSERT_EQ(attach.value("total", ""), std::to_string(fen) + ".00");
    }
}

// The amounts that single precision got wrong, on every channel, as the services receive them.
TEST_F(PayViewControllerTest, EveryChannelChargesTheAmountEntered) {
    ASSERT_TRUE(wechatPay->started);
    int order = 2001;  // an order is paid by balance only once
    for (const char* yuan : {"0.53", "10.15", "16.30", "16.3", "99.99"}) {
        const long long fen = *MoneyText::fen(std::string_view(yuan));
        auto pay = open(0, 0, info(), std::to_string(order++));
        enter(pay, yuan);
        payWith(pay, 0);
        ASSERT_TRUE(tapAlert("是否确定使用余额支付", 1)) << yuan;
        ASSERT_TRUE(waitUntil([&] { return paid(); })) << yuan;
        EXPECT_EQ(fieldOf(Endpoints::kBalancePay, "amount"), MoneyText::yuan(fen));
        EXPECT_EQ(fieldOf(Endpoints::kBalancePay, "total"), MoneyText::yuan(fen));
        nav->popToRootViewController(false);
        advance(1);

        pay = open();
        enter(pay, yuan);
        payWith(pay, 1);
        ASSERT_FALSE(alipay->paid.empty());
        EXPECT_EQ(alipay->paid.back().checked.fields.value("total_fee", ""), MoneyText::yuan(fen));
        EXPECT_EQ(alipay->paid.back().checked.fault, "");
        alipay->finish("6001");
        settle();

        payWith(pay, 2);
        const auto orders = wechatPay->service.received();
        ASSERT_FALSE(orders.empty());
        XMLHelper xml;
        xml.startParse(orders.back().body);
        EXPECT_EQ(xml.getDict().value("total_fee", ""), std::to_string(fen)) << yuan;

        payWith(pay, 3);
        ASSERT_TRUE(
            waitUntil([&] { return backend.requestCount(Endpoints::kUnionPayConsume) > 0; }));
        EXPECT_EQ(fieldOf(Endpoints::kUnionPayConsume, "amount"), std::to_string(fen)) << yuan;
        const auto attach =
            base::parseJsonFromOutside(fieldOf(Endpoints::kUnionPayConsume, "reqReserved"));
        EXPECT_EQ(attach.value("total", ""), std::to_string(fen) + ".00");
        backend.clearRequests();
        nav->popToRootViewController(false);
        advance(3);
    }
}

TEST_F(PayViewControllerTest, BalancePaysAfterConfirmingAndOpensTheResultPage) {
    auto pay = open();
    enter(pay, "30");
    test::select(pay->table, 1, 3);  // the voucher of 5
    payWith(pay, 0);
    auto alert = alertTitled("是否确定使用余额支付");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "支付金额:25.00");
    ASSERT_TRUE(tapAlert("是否确定使用余额支付", 1));
    ASSERT_TRUE(waitUntil([&] { return paid(); }));
    const auto sent = backend.lastRequestTo(Endpoints::kBalancePay);
    EXPECT_EQ(sent->field("orid"), "1001");
    EXPECT_EQ(sent->field("kid"), "7");
    EXPECT_EQ(sent->field("amount"), "25.00");
    EXPECT_EQ(sent->field("total"), "30.00");
    EXPECT_EQ(sent->field("couponsVer"), "1");
    EXPECT_FALSE(OrderStateDefault::isFinishOrder());
    auto finish = std::dynamic_pointer_cast<PayFinishViewController>(topScreen());
    ASSERT_EQ(finish->paymentArray.size(), 2u);
    EXPECT_EQ(finish->paymentArray[0].payment, "使用余额支付25.00元");
    EXPECT_EQ(finish->paymentArray[1].payment, "使用代金券5元");
    EXPECT_EQ(finish->payAmount, 3000);
}

TEST_F(PayViewControllerTest, BalanceBelowTheChargeSendsNothing) {
    struct Case {
        const char* amount;
        bool sent;
    };
    for (const Case c : {Case{"100.50", true}, Case{"100.51", false}}) {
        auto pay = open();
        enter(pay, c.amount);
        payWith(pay, 0);
        ASSERT_TRUE(tapAlert("是否确定使用余额支付", 1));
        if (c.sent) {
            ASSERT_TRUE(waitUntil([&] { return paid(); }));
        } else {
            EXPECT_TRUE(isShowing("余额不足"));
            EXPECT_FALSE(pay->isPaying());
        }
        nav->popToRootViewController(false);
        advance(3);
    }
    EXPECT_EQ(backend.requestCount(Endpoints::kBalancePay), 1u);
}

TEST_F(PayViewControllerTest, APaymentThatReachesNoServerSaysSoAndPaysNothing) {
    // The balance and the cash payment: the passenger tapped, the connection went down.
    for (const int channel : {0, -1}) {
        auto pay = open(0);
        enter(pay, "30");
        if (channel == 0) {
            backend.scriptOnce(Endpoints::kBalancePay, Fake::dropped());
            payWith(pay, 0);
            ASSERT_TRUE(tapAlert("是否确定使用余额支付", 1));
        } else {
            backend.scriptOnce(Endpoints::kPayCash, Fake::dropped());
            ASSERT_TRUE(test::tap(pay->navigationItem().rightBarButtonItems().at(0)->customView()));
            settle();
            ASSERT_TRUE(tapAlert("提示", 1));
        }
        ASSERT_TRUE(waitUntil([&] { return isShowing("链接服务器出错"); })) << channel;
        EXPECT_EQ(topScreen(), pay);
        EXPECT_FALSE(paid());
        EXPECT_TRUE(OrderStateDefault::isFinishOrder());
        nav->popToRootViewController(false);
        advance(3);
    }
}

TEST_F(PayViewControllerTest, AlipayOutcomes) {
    struct Case {
        std::optional<std::string> status;
        bool paid;
        const char* shown;
    };
    const Case cases[] = {{"9000", true, nullptr},
                          {"8000", false, "支付处理中"},
                          {std::nullopt, false, "支付处理中"},
                          {"7000", false, "支付处理中"},
                          {"6001", false, "付款失败!"},
                          {"4000", false, "付款失败!"}};
    for (const auto& c : cases) {
        auto pay = open();
        enter(pay, "25.30");
        payWith(pay, 1);
        ASSERT_EQ(alipay->paid.back().checked.fault, "");
        const auto body =
            base::parseJsonFromOutside(alipay->paid.back().checked.fields.value("body", ""));
        EXPECT_EQ(body.value("or_id", ""), "1001");
        EXPECT_EQ(body.value("isKims", ""), "0");
        alipay->finish(c.status);
        settle();
        EXPECT_EQ(paid(), c.paid) << c.status.value_or("none");
        EXPECT_EQ(OrderStateDefault::isFinishOrder(), !c.paid);
        if (c.shown) {
            EXPECT_TRUE(alertTitled(c.shown) || isShowing(c.shown)) << c.status.value_or("none");
        }
        for (const auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        OrderStateDefault::changeOrderState(true);
        nav->popToRootViewController(false);
        advance(3);
    }
    // The trade number is the order id, by which the server matches Alipay's notice to the
    // order; the signature covers it.
    for (const auto& attempt : alipay->paid) {
        EXPECT_EQ(attempt.checked.fields.value("out_trade_no", ""), "1001");
        EXPECT_NE(attempt.orderString.find("&out_trade_no=\"1001\"&"), std::string::npos);
    }
}

TEST_F(PayViewControllerTest, WeChatPayOutcomesArriveAsNotifications) {
    ASSERT_TRUE(wechatPay->started);
    auto pay = open();
    enter(pay, "25.30");
    payWith(pay, 2);
    ASSERT_EQ(wechat->payRequests.size(), 1u);
    base::NotificationCenter::defaultCenter().post(kWeixinPayFailedNotification);
    settle();
    EXPECT_TRUE(isShowing("付款失败!"));
    EXPECT_FALSE(paid());
    payWith(pay, 2);
    ASSERT_EQ(wechat->payRequests.size(), 2u);
    base::NotificationCenter::defaultCenter().post(kWeixinPaySuccessedNotification);
    advance(1);
    EXPECT_TRUE(paid());

    // An order the service refuses shows WeChat's own alert.
    nav->popToRootViewController(false);
    advance(1);
    pay = open();
    enter(pay, "25.30");
    wechatPay->service.scriptOnce(fake::WeChatOrderService::Script::ReturnFail);
    payWith(pay, 2);
    EXPECT_TRUE(alertTitled("提示信息"));
    EXPECT_EQ(wechat->payRequests.size(), 2u);
    EXPECT_FALSE(pay->isPaying());
}

TEST_F(PayViewControllerTest, UnionPayOutcomesAndOnePaymentAtATime) {
    struct Case {
        const char* result;
        bool paid;
        const char* hint;
    };
    const Case cases[] = {{"cancel", false, "用户取消支付"},
                          {"fail", false, "用户支付失败"},
                          {"success", true, nullptr}};
    for (const auto& c : cases) {
        auto pay = open();
        enter(pay, "25.30");
        payWith(pay, 3);
        test::tap(pay->okButton);  // a second tap while the transaction is requested
        ASSERT_TRUE(waitUntil([&] { return !unionPay->started.empty(); }));
        EXPECT_EQ(backend.requestCount(Endpoints::kUnionPayConsume), 1u);
        EXPECT_EQ(unionPay->started.back().mode, "00");
        EXPECT_TRUE(pay->isPaying());
        unionPay->finish(c.result);
        advance(1);
        EXPECT_EQ(paid(), c.paid) << c.result;
        if (c.hint) {
            EXPECT_TRUE(isShowing(c.hint)) << c.result;
        }
        backend.clearRequests();
        unionPay->started.clear();
        nav->popToRootViewController(false);
        advance(3);
    }
}

TEST_F(PayViewControllerTest, CashIsForATaxiOnly) {
    auto vip = open(1);
    auto button = std::dynamic_pointer_cast<ui::Button>(
        vip->navigationItem().rightBarButtonItems().at(0)->customView());
    EXPECT_EQ(button->currentTitle(), "");
    EXPECT_FALSE(button->isEnabled());
    nav->popToRootViewController(false);
    advance(3);

    auto pay = open(0);
    button = std::dynamic_pointer_cast<ui::Button>(
        pay->navigationItem().rightBarButtonItems().at(0)->customView());
    EXPECT_EQ(button->currentTitle(), "已付现金");
    ASSERT_TRUE(test::tap(button));
    settle();
    auto alert = alertTitled("提示");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "现金付款不支持使用优惠券");
    ASSERT_TRUE(tapAlert("提示", 1));
    ASSERT_TRUE(waitUntil([&] { return paid(); }));
    const auto sent = backend.lastRequestTo(Endpoints::kPayCash);
    EXPECT_EQ(sent->field("or_id"), "1001");
    EXPECT_EQ(sent->field("isKims"), "0");
    auto finish = std::dynamic_pointer_cast<PayFinishViewController>(topScreen());
    EXPECT_TRUE(finish->isPayCash);
    EXPECT_TRUE(isShowing("现金支付"));
}

TEST_F(PayViewControllerTest, DiscountRows) {
    // Coupons of 10 cover the coupon of 10; the voucher is tested against the coupon's value.
    auto pay = open();
    auto couponCell = [&] {
        return std::dynamic_pointer_cast<PayTypeSelectTableCell>(pay->table->cellForRow({3, 0}));
    };
    ASSERT_EQ(pay->couponsGroupArr.size(), 2u);
    EXPECT_EQ(pay->couponsGroupArr[0]->name, "优惠劵10.00元");
    enter(pay, "8");
    test::select(pay->table, 1, 3);
    EXPECT_TRUE(isShowing("支付金额尚不足以使用代金劵"));
    EXPECT_FALSE(pay->couponsGroupArr[1]->isSelected);
    enter(pay, "30");
    test::select(pay->table, 0, 3);
    EXPECT_TRUE(pay->couponsGroupArr[0]->isSelected);
    test::select(pay->table, 1, 3);
    EXPECT_FALSE(pay->couponsGroupArr[0]->isSelected);
    EXPECT_TRUE(pay->couponsGroupArr[1]->isSelected);
    EXPECT_EQ(pay->currentCouponRow, 1);
    // Lowering the amount below the voucher and ending the edit unmarks it.
    enter(pay, "4");
    pay->textFieldDidEndEditing(*pay->textF);
    EXPECT_FALSE(pay->couponsGroupArr[1]->isSelected);
    EXPECT_EQ(pay->currentCouponRow, -1);
    EXPECT_TRUE(couponCell()->isUserInteractionEnabled());
    nav->popToRootViewController(false);
    advance(3);

    // A coupon worth more than the passenger's coupons is refused in its row.
    ZRLoginDefault::currentUser()->Preferentialvolume = NumberValue(std::string("3"));
    pay = open(0, 5.5, info("5"));
    EXPECT_EQ(pay->couponsGroupArr[0]->name, "优惠券不足5.00元，暂不能使用");
    EXPECT_FALSE(couponCell()->isUserInteractionEnabled());
    EXPECT_TRUE(isShowing("请选择支付方式，并请支付计价器以外的6元小费"));
    // Tapping the chosen payment row changes nothing.
    test::select(pay->table, 0, 2);
    EXPECT_EQ(pay->currentPayTypeRow, 0);
    EXPECT_TRUE(pay->payTypeGroupArr[0]->isSelected);
}

TEST_F(PayViewControllerTest, VoucherListsThatAreNotListsGiveNoVouchers) {
    for (const base::Json& likemoney :
         {base::Json("32.50"), base::Json::array(), base::Json::array({1, "x"}), base::Json()}) {
        EXPECT_TRUE(LikeMoneyModel::parserLikeMoneyGroupWithObject(likemoney).empty());
    }
}

TEST(LikeMoneyModelTest, AVoucherTakesItsValueOffAndNeverAddsToTheAmount) {
    struct Case {
        base::Json denomination;
        long long fen;
        std::optional<long long> left;  // none: the voucher's value is no amount
    };
    const Case cases[] = {
        {"5", 2530, 2030},
        {5.9, 2530, 1940},
        {"25", 2530, 30},
        {"26", 2530, 0},
        {"5", 0, 0},
        {"-5", 2530, 2530},  // a voucher below 0 is no discount
        {-5, 2530, 2530},
        {"abc", 2530, std::nullopt},
        {"92233720368547758", 2530, std::nullopt},
        {1e300, MoneyText::kMaxFen, std::nullopt},
    };
    for (const auto& c : cases) {
        LikeMoneyModel voucher;
        voucher.denomination = c.denomination;
        EXPECT_EQ(voucher.amountAfter(c.fen), c.left) << c.denomination << " off " << c.fen;
    }
}

TEST_F(PayViewControllerTest, AVipCarPaysItsFareOnceTheTripHasEnded) {
    auto fare = [](const base::Json& money, int ended) {
        return Fake::json(
            {{"flag", 1},
             {"data", {{"money", money}, {"nmoney", "1"}, {"tmoney", "1"}, {"et", ended}}}});
    };
    backend.script(Endpoints::kEverMoney, fare("18.30", 0));
    auto pay = open(1);
    ASSERT_TRUE(waitUntil([&] { return pay->textF->text() == "18.30"; }));
    EXPECT_FALSE(pay->textF->isEnabled());
    EXPECT_TRUE(pay->isFareTimerRunning());
    const auto polls = backend.requestCount(Endpoints::kEverMoney);
    advance(2);
    ASSERT_TRUE(waitUntil([&] { return backend.requestCount(Endpoints::kEverMoney) > polls; }));

    // The push's sum is a decimal.
    base::NotificationCenter::defaultCenter().post(kVIPCarDidUpdatedNotification, nullptr,
                                                   {{"data", {{"sum", "25.6"}}}});
    EXPECT_EQ(pay->textF->text(), "25.60");

    // Not ended yet: no payment.
    test::tap(pay->okButton);
    ASSERT_TRUE(waitUntil([&] { return isShowing("订单未完成，请等待订单完成后付款"); }));
    EXPECT_FALSE(pay->isPaying());
    EXPECT_TRUE(alipay->paid.empty());

    // Ended: the fare stops and the payment goes out.
    backend.script(Endpoints::kEverMoney, fare("25.60", 1));
    payWith(pay, 1);
    ASSERT_TRUE(waitUntil([&] { return !alipay->paid.empty(); }));
    EXPECT_EQ(alipay->paid.back().checked.fields.value("total_fee", ""), "25.60");
    EXPECT_FALSE(pay->isFareTimerRunning());
}

// A fare push shows its sum to the fen; a missing or null sum is the readers' 0, as for any money
// from the server. A sum that is no amount, or one below 0, leaves the field as it was. What is
// paid is still decided by the fare check before paying.
TEST_F(PayViewControllerTest, AFarePushShowsItsSumAndAMissingOneAsZero) {
    struct Case {
        base::Json userInfo;
        std::string shown;
    };
    const Case cases[] = {
        {{{"data", {{"sum", "25.6"}}}}, "25.60"},
        {{{"data", {{"sum", 31.05}}}}, "31.05"},
        {{{"data", {{"sum", nullptr}}}}, "0.00"},
        {{{"data", {{"money", "25.6"}}}}, "0.00"},
        {{{"data", nullptr}}, "0.00"},
        {base::Json::object(), "0.00"},
        {{{"data", {{"sum", "abc"}}}}, "18.30"},
        {{{"data", {{"sum", -1}}}}, "18.30"},
    };
    backend.script(
        Endpoints::kEverMoney,
        Fake::json({{"flag", 1}, {"data", {{"money", "18.30"}, {"nmoney", "1"}, {"et", 0}}}}));
    auto pay = open(1);
    ASSERT_TRUE(waitUntil([&] { return pay->textF->text() == "18.30"; }));
    auto& center = base::NotificationCenter::defaultCenter();
    for (const auto& c : cases) {
        pay->textF->setText("18.30");
        center.post(kVIPCarDidUpdatedNotification, nullptr, c.userInfo);
        EXPECT_EQ(pay->textF->text(), c.shown) << c.userInfo;
    }
}

// Money from the server is any decimal number, a JSON number or a text, rounded to the fen (half
// away from zero). A value that is no amount stops the payment with the server text and leaves
// the order unpaid. Each value goes through the fare check of a VIP car (after an earlier poll
// of 18.30), the balance (paying 25.56), and the coupon and the voucher (on 200 yuan); each
// column holds what goes on the wire or the text that refuses.
TEST_F(PayViewControllerTest, ServerMoneyIsReadToTheFenOrStopsThePayment) {
    const std::string serverFault = "服务器异常，请稍候重试";
    const std::string zero = "当前支付金额为0元，无法进行支付！";
    struct Case {
        base::Json value;
        std::string fare, balance, balanceCaption, coupon, voucher;
    };
    const Case cases[] = {
        {25.6, "25.60", "25.56", "25.60", "174.40", "174.40"},
        {"25.60", "25.60", "25.56", "25.60", "174.40", "174.40"},
        {25.830000000000002, "25.83", "25.56", "25.83", "174.17", "174.17"},
        {"25.555", "25.56", "25.56", "25.56", "174.44", "174.44"},
        {"100.505", "100.51", "25.56", "100.51", "99.49", "99.49"},
        {1e2, "100.00", "25.56", "100.00", "100.00", "100.00"},
        {"abc", serverFault, serverFault, "0.00", serverFault, serverFault},
        // Missing or null: the readers' 0 (no fare to pay, no balance, no discount).
        {nullptr, zero, "余额不足", "0.00", "200.00", "200.00"},
        // No fare is below 0; a balance below 0 covers nothing; a discount below 0 takes
        // nothing off.
        {-1, serverFault, "余额不足", "-1.00", "200.00", "200.00"},
        // Past any amount the app takes.
        {1e308, serverFault, serverFault, "0.00", serverFault, serverFault},
    };
    auto fare = [](const base::Json& money, int ended) {
        return Fake::json(
            {{"flag", 1},
             {"data", {{"money", money}, {"nmoney", "1"}, {"tmoney", "1"}, {"et", ended}}}});
    };
    // Expects the payment on the wire (Alipay's total_fee, or the balance's amount) or the
    // refusal, the order left unpaid.
    auto expectOutcome = [&](const std::string& expected, const std::string& sent) {
        if (expected.find('.') != std::string::npos) {
            EXPECT_EQ(sent, expected);
            return;
        }
        EXPECT_TRUE(isShowing(expected)) << "shows " << expected;
        EXPECT_EQ(sent, "(none)");
        EXPECT_TRUE(OrderStateDefault::isFinishOrder());
    };
    auto lastAlipayTotal = [&](std::size_t before) {
        return alipay->paid.size() > before
                   ? alipay->paid.back().checked.fields.value("total_fee", "")
                   : std::string("(none)");
    };
    ZRLoginDefault::currentUser()->Preferentialvolume = NumberValue(std::string("1000"));
    int order = 3001;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // The fare check of a VIP car.
        backend.script(Endpoints::kEverMoney, fare("18.30", 0));
        auto pay = open(1, 0, info(), std::to_string(order++));
        ASSERT_TRUE(waitUntil([&] { return pay->textF->text() == "18.30"; }));
        backend.script(Endpoints::kEverMoney, fare(c.value, 1));
        auto before = alipay->paid.size();
        payWith(pay, 1);
        waitUntil([&] { return alipay->paid.size() > before || !pay->isPaying(); });
        expectOutcome(c.fare, lastAlipayTotal(before));
        nav->popToRootViewController(false);
        advance(3);

        // The balance.
        ZRLoginDefault::currentUser()->userFreeMoney = NumberValue(c.value);
        pay = open(0, 0, info(), std::to_string(order++));
        EXPECT_EQ(pay->payTypeGroupArr[0]->captionString.value_or(""),
                  "余额：" + c.balanceCaption + "元、赠送：5.00元");
        enter(pay, "25.56");
        backend.clearRequests();
        payWith(pay, 0);
        if (tapAlert("是否确定使用余额支付", 1)) {
            waitUntil([&] { return paid() || !pay->isPaying(); });
        }
        expectOutcome(c.balance, fieldOf(Endpoints::kBalancePay, "amount"));
        nav->popToRootViewController(false);
        advance(3);
        ZRLoginDefault::currentUser()->userFreeMoney = NumberValue(std::string("100.50"));

        // The coupon (row 0) and the voucher (row 1).
        for (const int row : {0, 1}) {
            base::Json orderInfo = info(row == 0 ? c.value : base::Json("10"));
            if (row == 1) orderInfo["likemoney"][0]["denomination"] = c.value;
            pay = open(0, 0, orderInfo, std::to_string(order++));
            enter(pay, "200");
            test::select(pay->table, row, 3);
            ASSERT_TRUE(pay->couponsGroupArr[static_cast<std::size_t>(row)]->isSelected);
            before = alipay->paid.size();
            payWith(pay, 1);
            expectOutcome(row == 0 ? c.coupon : c.voucher, lastAlipayTotal(before));
            nav->popToRootViewController(false);
            advance(3);
        }
    }
}

TEST_F(PayViewControllerTest, TheUnpaidOrderOutlivesARestartUntilPaid) {
    open();
    nav->popToRootViewController(false);
    advance(3);
    restart();
    signIn();
    EXPECT_TRUE(OrderStateDefault::isFinishOrder());
    auto pay = PayViewController::create();  // opened without an order: the stored one
    nav->pushViewController(pay, false);
    settle();
    EXPECT_EQ(pay->orderId, "1001");
    EXPECT_EQ(pay->hasSingleEntity->driverName.value_or(""), "王师傅");
    enter(pay, "25");
    payWith(pay, 1);
    alipay->finish("9000");
    advance(1);
    EXPECT_TRUE(paid());
    restart();
    EXPECT_FALSE(OrderStateDefault::isFinishOrder());
}

TEST_F(PayViewControllerTest, SignedInElsewhereAsksToSignInOncePerPage) {
    backend.script(Endpoints::kUnionPayConsume,
                   Fake::json({{"flag", 0}, {"error", PayViewController::kSignedInElsewhere}}));
    auto pay = open();
    enter(pay, "25");
    for (int i = 0; i < 2; ++i) {
        payWith(pay, 3);
        ASSERT_TRUE(waitUntil([&] { return !pay->isPaying(); }));
    }
    int alerts = 0;
    for (const auto& alert : ui::AlertView::visibleAlerts())
        alerts += alert->title() == PayViewController::kSignedInElsewhere;
    EXPECT_EQ(alerts, 1);
}

}  // namespace
