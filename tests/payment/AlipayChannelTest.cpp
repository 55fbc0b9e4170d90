// The Alipay channel: the order text, its signature, the result codes, and payments run
// against the library's double and the sandbox (through the app's return address).
#include <gtest/gtest.h>

#include "platform/base/Crypto.h"
#include "platform/base/PercentEncoding.h"
#include "platform/sdk/AlipaySandbox.h"
#include "platform/ui/Application.h"
#include "src/app/AppDelegate.h"
#include "src/payment/KWBAlipayCategory.h"
#include "tests/payment/PaymentChannelFixture.h"

namespace {

using Code = KWBAlipayCategory;

// Builds a valid order that tests then alter, and runs payments against the library's double that
// the base fixture provides as alipay.
struct AlipayChannelTest : test::PaymentChannelFixture {
    static KWBAlipayOrderEntity order(std::string amount = "25.30") {
        KWBAlipayOrderEntity o;
        o.tradeNumber = "20161217101500000001123456";
        o.productName = "使用支付宝付款";
        o.productDescription =
            R"({"or_id":"1001","total":"2530.00","isCoupons":"0","coupons_version":"1","isKims":"0","kims_id":"0"})";
        o.amount = std::move(amount);
        o.setPaymentType(3);
        return o;
    }
    // Settings are read again on each call, so a test that changes one sees it in the next
    // merchant.
    static KWBAlipayCategory::Merchant merchant() {
        return KWBAlipayCategory::Merchant::fromSettings();
    }
    // Pays and turns the loop until the callback ran; -1 when it never did.
    int pay(const KWBAlipayOrderEntity& o, const std::function<void()>& whilePaying = {}) {
        int code = -1;
        KWBAlipayCategory::shareAlipay().alipayWithProductOrder(o, [&](int c) { code = c; });
        // Runs after the payment has started and before the loop turns. Tests use it to let the
        // double finish, which needs a payment under way.
        if (whilePaying) whilePaying();
        waitFor([&] { return code != -1; }, 5);
        return code;
    }
};

// The text is compared as a whole because order, quotes and separators all count: the signature is
// made over these exact characters. The body is JSON and keeps its own double quotes unescaped.
TEST_F(AlipayChannelTest, TheOrderListsItsThirteenFieldsInOrder) {
    const auto info = KWBAlipayCategory::orderInfo(order(), merchant());
    ASSERT_TRUE(info);
    const auto m = merchant();
    EXPECT_EQ(*info,
              "partner=\"" + m.partner + "\"&seller_id=\"" + m.seller +
                  "\"&out_trade_no=\"20161217101500000001123456\"&subject=\"使用支付宝付款\""
                  "&body=\"" +
                  *order().productDescription + "\"&total_fee=\"25.30\"&notify_url=\"" +
                  backend.baseUrl() +
                  "/xxx/index.php/passenger_v_1_3/pay/notifyurl_v3\""
                  "&service=\"mobile.securitypay.pay\"&payment_type=\"3\"&_input_charset=\"utf-8\""
                  "&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"&extra_common_param=\"123456\"");
}

// Amounts are padded to two decimals, so "25" becomes "25.00" and "16.3" becomes "16.30". An
// absent value drops its whole field instead of leaving an empty one, which is why seller_id is
// followed directly by subject in the last case.
TEST_F(AlipayChannelTest, AmountsAndAbsentFieldsAsAlipayExpectsThem) {
    struct Case {
        std::optional<std::string> amount;
        bool withTradeNumber;
        std::string expect;  // a part the order must hold
        std::string absent;  // a part it must not
    };
    const Case cases[] = {
        {"25", true, "&total_fee=\"25.00\"&", ""},
        {"25.00", true, "&total_fee=\"25.00\"&", ""},
        {"16.3", true, "&total_fee=\"16.30\"&", ""},
        {"0.01", true, "&total_fee=\"0.01\"&", ""},
        {std::nullopt, true, "&body=", "total_fee"},
        {"25", false, "&seller_id=\"" + merchant().seller + "\"&subject=", "out_trade_no"},
    };
    for (const auto& c : cases) {
        auto o = order();
        o.amount = c.amount;
        if (!c.withTradeNumber) o.tradeNumber.reset();
        const auto info = KWBAlipayCategory::orderInfo(o, merchant());
        ASSERT_TRUE(info);
        EXPECT_NE(info->find(c.expect), std::string::npos) << *info;
        // An empty text is found in any string, so cases with nothing to rule out skip this check.
        if (!c.absent.empty()) {
            EXPECT_EQ(info->find(c.absent), std::string::npos) << *info;
        }
    }
}

// Values are placed between quotes without escaping. The trade number in the first case would
// close its own quote and add a second total_fee of 0.01. An & is refused in the body too,
// although the quotes of its JSON are accepted. "25.301" fails for its third decimal.
TEST_F(AlipayChannelTest, ValuesThatWouldChangeTheOrderTextAreRefused) {
    struct Case {
        const char* what;
        std::function<void(KWBAlipayOrderEntity&)> change;
    };
    const Case cases[] = {
        {"quote in the trade number", [](auto& o) { o.tradeNumber = "1\"&total_fee=\"0.01"; }},
        {"& in the subject", [](auto& o) { o.productName = "a&b"; }},
        {"& in the body", [](auto& o) { o.productDescription = R"({"or_id":"1&x"})"; }},
        {"quote in the subject", [](auto& o) { o.productName = "a\"b"; }},
        {"amount not yuan", [](auto& o) { o.amount = "25.301"; }},
        {"amount text", [](auto& o) { o.amount = "abc"; }},
    };
    for (const auto& c : cases) {
        auto o = order();
        c.change(o);
        // The same order is tried twice: orderInfo gives no text, and a payment ends with kFailed.
        // The check after the loop confirms that none of them reached the library.
        EXPECT_FALSE(KWBAlipayCategory::orderInfo(o, merchant())) << c.what;
        EXPECT_EQ(pay(o), KWBAlipayCategory::kFailed) << c.what;
    }
    EXPECT_TRUE(alipay->paid.empty());
}

TEST_F(AlipayChannelTest, TheSignatureCoversTheExactOrderText) {
    const auto info = *KWBAlipayCategory::orderInfo(order(), merchant());
    const auto signature = KWBAlipayCategory::sign(info, merchant().privateKey);
    ASSERT_TRUE(signature);
    // The signature is Base64 with its +, / and = percent-encoded so that it fits into the order
    // text. It therefore has to be decoded before it can be verified.
    EXPECT_EQ(signature->find_first_of("+/="), std::string::npos) << *signature;
    const auto publicKey =
        base::Crypto::pem(base::Settings::shared().text("alipay.publicKey"), "PUBLIC KEY");
    EXPECT_TRUE(
        base::Crypto::rsaSha1VerifyBase64(publicKey, info, base::percentDecode(*signature)));
    // One added space is enough to make the signature fail, so the text must not be changed
    // between signing and sending.
    EXPECT_FALSE(
        base::Crypto::rsaSha1VerifyBase64(publicKey, info + " ", base::percentDecode(*signature)));

    // The two signature fields are appended after signing and are not covered by the signature.
    const auto signedOrder = KWBAlipayCategory::signedOrderString(info, *signature);
    EXPECT_EQ(signedOrder, info + "&sign=\"" + *signature + "\"&sign_type=\"RSA\"");
    const auto checked = sdk::AlipaySandbox::checkOrder(signedOrder, alipay->merchant);
    EXPECT_EQ(checked.fault, "");
    // The body comes back whole, so the quotes inside its JSON do not end the value early.
    EXPECT_EQ(checked.fields.value("body", ""), *order().productDescription);
    EXPECT_EQ(checked.fields.value("sign_type", ""), "RSA");
}

TEST_F(AlipayChannelTest, TheSandboxRefusesTamperedOrdersAndOtherMerchants) {
    const auto info = *KWBAlipayCategory::orderInfo(order(), merchant());
    const auto signedOrder = KWBAlipayCategory::signedOrderString(
        info, *KWBAlipayCategory::sign(info, merchant().privateKey));
    struct Case {
        std::string order;
        sdk::AlipaySandbox::Merchant merchant;
        const char* fault;
    };
    // Differs from the accepted merchant in the seller alone, so the signature is still good and
    // the seller check has to be the one that refuses.
    auto other = alipay->merchant;
    other.seller = "someone@else.com";
    // Starts from the genuine signed order each time, so changes do not add up. The text to
    // replace must occur in it, as replace throws when find comes back empty-handed.
    auto replace = [&](const std::string& from, const std::string& to) {
        auto text = signedOrder;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The third order has an extra field in front of out_trade_no, which spoils the signature as
    // well, yet the fault names the format: that check comes before the signature's. The last
    // order is the bare text with no signature fields.
    const Case cases[] = {
        {replace("total_fee=\"25.30\"", "total_fee=\"0.01\""), alipay->merchant, "签名验证失败"},
        {signedOrder, other, "卖家账号错误"},
        {replace("&out_trade_no", "&it_b_pay=\"1m\"&out_trade_no"), alipay->merchant,
         "字段顺序或格式错误"},
        {info, alipay->merchant, "签名类型错误"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sdk::AlipaySandbox::checkOrder(c.order, c.merchant).fault, c.fault) << c.order;
}

// Four statuses besides 9000 have codes of their own. Any other outcome listed here, be it 7000, a
// text that is no number or no status at all, becomes kUnknown and not kFailed, so callers can
// tell an unclear result from a refusal.
TEST_F(AlipayChannelTest, ResultStatusesBecomeCodes) {
    struct Case {
        std::optional<std::string> status;
        int code;
    };
    const Case cases[] = {{"9000", Code::kPaid},         {"8000", Code::kProcessing},
                          {"4000", Code::kFailed},       {"6001", Code::kCancelled},
                          {"6002", Code::kNetworkError}, {"7000", Code::kUnknown},
                          {"abc", Code::kUnknown},       {std::nullopt, Code::kUnknown}};
    for (const auto& c : cases) {
        const int code = pay(order(), [&] { alipay->finish(c.status); });
        EXPECT_EQ(code, c.code) << c.status.value_or("none");
    }
    // One payment reached the library per case, so no code came from an order refused beforehand.
    ASSERT_EQ(alipay->paid.size(), std::size(cases));
    EXPECT_EQ(alipay->paid.back().scheme, "hgvakc80604");
    EXPECT_EQ(alipay->paid.back().checked.fault, "");
}

// The result is handed over on a later turn of the loop, even when the library has already
// finished. Callers can thus complete their own setup after starting a payment.
TEST_F(AlipayChannelTest, TheCallbackRunsLaterNotWhileStarting) {
    int calls = 0;
    KWBAlipayCategory::shareAlipay().alipayWithProductOrder(order(), [&](int) { ++calls; });
    alipay->finish("9000");
    EXPECT_EQ(calls, 0);
    loop->runPending();
    EXPECT_EQ(calls, 1);
}

TEST_F(AlipayChannelTest, AnUnreadableKeyRefusesWithoutSendingOrLoggingIt) {
    // An empty key, one without the content of a key, and a text with characters that Base64 does
    // not have. They end alike: kFailed, nothing sent, and a log line that names the problem.
    for (const char* key : {"", "bm90IGEga2V5", "not base64 at all!"}) {
        setSetting("alipay.privateKey", key);
        EXPECT_EQ(pay(order()), KWBAlipayCategory::kFailed) << key;
    }
    EXPECT_TRUE(alipay->paid.empty());
    EXPECT_TRUE(logContains("merchant key cannot be read"));
}

TEST_F(AlipayChannelTest, ThePrivateKeyNeverReachesTheLog) {
    pay(order(), [&] { alipay->finish("9000"); });
    const auto key = base::Settings::shared().text("alipay.privateKey");
    // Searches for the first 40 characters, so a line that holds only the start of the key is
    // caught too.
    for (const auto& line : logLines()) EXPECT_EQ(line.find(key.substr(0, 40)), std::string::npos);
    // The order text is logged, which shows that the search above had lines of this payment to
    // look through.
    EXPECT_TRUE(logContains("orderSpec = partner="));
}

// The sandbox library answers through the app's return address, as the Alipay app does.
TEST_F(AlipayChannelTest, TheSandboxAnswersThroughTheAppsReturnAddress) {
    auto sandbox = std::make_shared<sdk::AlipaySandbox>();
    sdk::AlipaySdk::setShared(sandbox);
    // The sandbox's answer comes in through the application's delegate, so without this no result
    // would reach the callback.
    ui::Application::sharedApplication().setDelegate(AppDelegate::shared());
    struct Case {
        std::optional<std::string> status;
        int code;
    };
    const Case cases[] = {{"9000", Code::kPaid},
                          {"8000", Code::kProcessing},
                          {"6001", Code::kCancelled},
                          {std::nullopt, Code::kUnknown},
                          {"7000", Code::kUnknown}};
    for (const auto& c : cases) {
        sandbox->scriptNextStatus(c.status);
        // No step is passed to finish the payment, since the sandbox answers by itself with the
        // status scripted just before.
        EXPECT_EQ(pay(order()), c.code) << c.status.value_or("none");
    }
    // A signature that does not match ends as a failure at once.
    setSetting("alipay.publicKey",
               base::Settings::shared().text("alipay.publicKey").substr(0, 300) + "AAAA");
    // A new sandbox is made once the setting has changed, so the altered public key is in place
    // when it is built. The order is still signed with the unchanged private key and no longer
    // matches.
    auto strict = std::make_shared<sdk::AlipaySandbox>();
    sdk::AlipaySdk::setShared(strict);
    EXPECT_EQ(pay(order()), Code::kFailed);
    // The application object is shared by the whole process, so the delegate set above must not
    // stay behind for other tests.
    ui::Application::sharedApplication().reset();
}

}  // namespace
