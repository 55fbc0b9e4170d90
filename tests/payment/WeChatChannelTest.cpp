// The WeChat Pay channel: its signatures, the order XML and the reply reader, and payments
// against the order service on loopback HTTPS and the WeChat library's double.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/base/NotificationCenter.h"
#include "platform/sdk/WeChatSandbox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "src/app/AppDelegate.h"
#include "src/common/StringMD5.h"
#include "src/payment/WXPayManager.h"
#include "src/payment/XMLHelper.h"
#include "src/payment/payRequsestHandler.h"
#include "tests/payment/PaymentChannelFixture.h"

namespace {

// The cast to unsigned char is needed because std::toupper is undefined for negative char values.
std::string upper(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct WeChatChannelTest : test::PaymentChannelFixture {
    // Reads the settings at the moment of the call, so a test that changes a setting must do so
    // before asking for a handler.
    payRequsestHandler handler() {
        payRequsestHandler h;
        h.init(base::Settings::shared().text("wechatAppId"),
               base::Settings::shared().text("wechatPay.mchId"));
        h.setKey(base::Settings::shared().text("wechatPay.key"));
        return h;
    }
    static std::string key() { return base::Settings::shared().text("wechatPay.key"); }
    static void closeAlerts() {
        for (const auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
    }
    // Runs while the fixture's members still exist, so alerts a test left open are dismissed
    // before the doubles and the service go away.
    ~WeChatChannelTest() override { closeAlerts(); }
};

// Of the six fields, sign, empty and key drop out: the signature itself, a pair without a value,
// and a field that would pass for the merchant key. The rest are sorted to appid, mch_id,
// nonce_str, and the real key is appended before the MD5 is taken in upper case.
TEST_F(WeChatChannelTest, TheSignatureTakesTheNonEmptyPairsInByteOrderThenTheKey) {
    auto h = handler();
    const base::Json fields = {{"mch_id", "b"}, {"nonce_str", "c"}, {"appid", "a"},
                               {"sign", "x"},   {"empty", ""},      {"key", "y"}};
    EXPECT_EQ(h.createMd5Sign(fields),
              upper(md5String("appid=a&mch_id=b&nonce_str=c&key=" + key())));
    // Kept in a variable because reading the debug text also empties it, as the last check shows.
    // The signed string is recorded there without the merchant key.
    const auto debug = h.getDebugifo();
    EXPECT_NE(debug.find("appid=a&mch_id=b&nonce_str=c&"), std::string::npos);
    EXPECT_EQ(debug.find(key()), std::string::npos);
    EXPECT_EQ(h.getDebugifo(), "");
}

TEST_F(WeChatChannelTest, TheOrderXmlEscapesValuesAndSignsLast) {
    auto h = handler();
    // The body holds all five characters that XML escapes. The signature is taken over the raw
    // values, not the escaped ones, so escaping before signing would make the two sides disagree.
    const base::Json order = {{"appid", "wx1"}, {"body", "<a&b>\"'"}, {"total_fee", "2530"}};
    const auto xml = h.genPackage(order);
    EXPECT_EQ(xml,
              "<xml>\n<appid>wx1</appid>\n<body>&lt;a&amp;b&gt;&quot;&apos;</body>\n"
              "<total_fee>2530</total_fee>\n<sign>" +
                  h.createMd5Sign(order) + "</sign>\n</xml>");
    // What the service reads back is the value as signed.
    XMLHelper reader;
    reader.startParse(xml);
    EXPECT_EQ(reader.getDict().value("body", ""), "<a&b>\"'");
}

TEST_F(WeChatChannelTest, TheReplyIsReadAsTheRootsChildren) {
    struct Case {
        std::string xml;
        base::Json dict;
    };
    // Line breaks and blanks around values and elements are dropped, and a child named root is a
    // child like the others. Text that is not XML or is cut off gives an empty object, not a
    // partial one. An entity declared in the document stays as the literal &e; and is not
    // expanded. A value of 70 * 1024 = 71680 characters makes the whole reply unreadable.
    const Case cases[] = {
        {"<xml><return_code><![CDATA[SUCCESS]]></return_code><prepay_id>wx1</prepay_id></xml>",
         {{"return_code", "SUCCESS"}, {"prepay_id", "wx1"}}},
        {"<xml>\n   <return_code>\n<![CDATA[SUCCESS]]></return_code>\n\n <a>1</a>\n</xml>\n",
         {{"return_code", "SUCCESS"}, {"a", "1"}}},
        {"<xml><root>r</root><b/></xml>", {{"root", "r"}, {"b", ""}}},
        {"not xml", base::Json::object()},
        {"<xml><a>1</a>", base::Json::object()},
        {"<!DOCTYPE x [<!ENTITY e \"boom\">]><xml><a>&e;</a></xml>", {{"a", "&e;"}}},
        {"<xml><a>" + std::string(70 * 1024, 'x') + "</a></xml>", base::Json::object()},
    };
    for (const auto& c : cases) {
        XMLHelper reader;
        reader.startParse(c.xml);
        // Only the first 80 characters go into the failure message, which keeps the very long case
        // printable.
        EXPECT_EQ(reader.getDict(), c.dict) << c.xml.substr(0, 80);
    }
}

TEST_F(WeChatChannelTest, APaidOrderGivesASignedClientRequest) {
    ASSERT_TRUE(started);
    auto h = handler();
    // Taken before the request, so the timestamp in the request can be equal or later but not
    // earlier.
    const std::time_t before = std::time(nullptr);
    // The price is a whole number of fen in text form: 2530 is 25.30 yuan.
    const auto request = h.sendPayReqWithPrice("2530", "72830打车", R"({"or_id":"1001"})");
    const auto debug = h.getDebugifo();
    ASSERT_TRUE(request) << debug;
    EXPECT_NE(debug.find("获取预支付交易标示成功"), std::string::npos);
    EXPECT_NE(debug.find("appid=" + base::Settings::shared().text("wechatAppId") +
                         "&attach={\"or_id\":\"1001\"}&body=72830打车&mch_id="),
              std::string::npos);

    // The client request: the seven fields, noncestr from the timestamp, signed as WeChat checks.
    const auto timestamp = request->value("timestamp", "");
    EXPECT_GE(std::stol(timestamp), before);
    EXPECT_EQ(request->value("noncestr", ""), upper(md5String(timestamp)));
    EXPECT_EQ(request->value("package", ""), "Sign=WXPay");
    // Rebuilt by position from the returned fields, so the order here must follow the members of
    // WeChatPayReq. checkPayReq answers with an empty string when it has no objection.
    sdk::WeChatPayReq req{
        request->value("partnerid", ""), request->value("prepayid", ""),
        request->value("noncestr", ""),  static_cast<std::uint32_t>(std::stoul(timestamp)),
        request->value("package", ""),   request->value("sign", ""),
        request->value("appid", "")};
    EXPECT_EQ(
        sdk::WeChatSandbox::checkPayReq(req, base::Settings::shared().text("wechatAppId"),
                                        {base::Settings::shared().text("wechatPay.mchId"), key()}),
        "");

    // What the order service received: the XML with its two headers.
    const auto received = wechatService.received();
    // One payment places one order; a silent retry would show up here as a second entry.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].contentType, "text/xml");
    EXPECT_EQ(received[0].charset, "UTF-8");
    EXPECT_NE(received[0].body.find("<total_fee>2530</total_fee>"), std::string::npos);
}

TEST_F(WeChatChannelTest, NoRequestWithoutAGoodReply) {
    ASSERT_TRUE(started);
    using S = fake::WeChatOrderService::Script;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string price = "2530";
    };
    // The first three rows let the order service answer badly, the next three change a setting so
    // that the key, the certificate check or the connection fails, and the last two pass a price
    // that is not a positive whole number of fen. Every row must end without a client request.
    const Case cases[] = {
        {"return_code FAIL", [&] { wechatService.scriptOnce(S::ReturnFail); }},
        {"bad reply signature", [&] { wechatService.scriptOnce(S::BadSignature); }},
        {"result_code FAIL", [&] { wechatService.scriptOnce(S::ResultFail); }},
        {"wrong merchant key", [&] { setSetting("wechatPay.key", std::string(32, 'k')); }},
        {"untrusted certificate", [&] { setSetting("wechatPay.caFile", ""); }},
        {"no service",
         [&] { setSetting("wechatPay.orderUrl", "https://127.0.0.1:1/pay/unifiedorder"); }},
        {"zero price", [] {}, "0"},
        {"price not whole fen", [] {}, "25.30"},
    };
    for (const auto& c : cases) {
        // Held so that each case can put the settings back; otherwise a wrong key or address would
        // make the following cases fail for the wrong reason.
        const auto settings = base::Settings::sharedPtr();
        c.arrange();
        // Made after arrange, because the handler copies the key out of the settings when it is
        // built.
        auto h = handler();
        EXPECT_FALSE(h.sendPayReqWithPrice(c.price, "72830打车", "{}")) << c.what;
        base::Settings::setShared(settings);
    }
}

TEST_F(WeChatChannelTest, AServiceThatDoesNotAnswerGivesUpAtTheTimeOut) {
    ASSERT_TRUE(started);
    wechatService.scriptOnce(fake::WeChatOrderService::Script::Stall);
    auto h = handler();
    EXPECT_EQ(h.timeoutSeconds, 5);
    h.timeoutSeconds = 0.3;  // the same path, sooner
    EXPECT_FALSE(h.sendPayReqWithPrice("2530", "72830打车", "{}"));
    EXPECT_NE(h.getDebugifo().find("获取prepayid失败"), std::string::npos);
    // Lets go of the stalled answer once the client has given up, so that the service is not left
    // holding it when the test ends.
    wechatService.release();
}

// A trade number built from the second alone would repeat here, since both orders normally fall in
// the same second. WeChat Pay accepts at most 32 characters, which bounds how much can be added to
// make it distinct.
TEST_F(WeChatChannelTest, TwoPaymentsInOneSecondHaveTheirOwnTradeNumbers) {
    ASSERT_TRUE(started);
    auto h = handler();
    ASSERT_TRUE(h.sendPayReqWithPrice("100", "72830打车", "{}"));
    ASSERT_TRUE(h.sendPayReqWithPrice("100", "72830打车", "{}"));
    const auto received = wechatService.received();
    ASSERT_EQ(received.size(), 2u);
    const auto tradeNumber = [](const std::string& xml) {
        XMLHelper reader;
        reader.startParse(xml);
        return reader.getDict().value("out_trade_no", "");
    };
    EXPECT_NE(tradeNumber(received[0].body), tradeNumber(received[1].body));
    EXPECT_LE(tradeNumber(received[0].body).size(), 32u);
}

TEST_F(WeChatChannelTest, ThePayRequestReachesWeChatOrTheAlertShows) {
    ASSERT_TRUE(started);
    EXPECT_TRUE(WXPayManager::sendPayWithName("72830打车", "2530", "{}"));
    ASSERT_EQ(wechat->payRequests.size(), 1u);
    const auto& sent = wechat->payRequests[0];
    EXPECT_EQ(sent.openID, base::Settings::shared().text("wechatAppId"));
    EXPECT_EQ(sent.package, "Sign=WXPay");
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

    // Applies to one order only. The count of pay requests staying at 1 shows that a failed order
    // stops before the WeChat library is called.
    wechatService.scriptOnce(fake::WeChatOrderService::Script::ReturnFail);
    EXPECT_FALSE(WXPayManager::sendPayWithName("72830打车", "2530", "{}"));
    EXPECT_EQ(wechat->payRequests.size(), 1u);
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示信息");
    EXPECT_EQ(alerts[0]->message(), "支付失败");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(alerts[0]->numberOfButtons(), 1);
    // Covers the successful and the failed payment alike: neither may write the merchant key to
    // the log.
    EXPECT_FALSE(logContains(key()));
}

// The sandbox library checks the request and answers through the app's address, which the app
// delegate turns into the two notifications.
TEST_F(WeChatChannelTest, TheSandboxAnswersThroughTheAppsAddress) {
    ASSERT_TRUE(started);
    auto sandbox = std::make_shared<sdk::WeChatSandbox>();
    // Takes the place of the fixture's double, so the app id has to be registered again on this
    // instance.
    sdk::WeChatApi::setShared(sandbox);
    sandbox->registerApp(base::Settings::shared().text("wechatAppId"));
    ui::Application::sharedApplication().setDelegate(AppDelegate::shared());
    std::vector<std::string> heard;
    auto& center = base::NotificationCenter::defaultCenter();
    auto paid = center.observe(kWeixinPaySuccessedNotification,
                               [&](const base::Notification&) { heard.push_back("paid"); });
    auto failed = center.observe(kWeixinPayFailedNotification,
                                 [&](const base::Notification&) { heard.push_back("failed"); });
    // Code 0 becomes the paid notification, while -2 and -1 both become the failed one. The loop
    // runs after each payment, so one answer is delivered before the next payment starts.
    for (int code : {0, -2, -1}) {
        sandbox->scriptNextErrCode(code);
        ASSERT_TRUE(WXPayManager::sendPayWithName("72830打车", "100", "{}"));
        loop->runPending();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"paid", "failed", "failed"}));

    // A request signed with another key is refused by WeChat.
    auto strict = std::make_shared<sdk::WeChatSandbox>(
        sdk::WeChatSandbox::Merchant{base::Settings::shared().text("wechatPay.mchId"), "other"});
    strict->registerApp(base::Settings::shared().text("wechatAppId"));
    sdk::WeChatApi::setShared(strict);
    strict->scriptNextErrCode(0);
    // Still true: the order service accepts the order, and the refusal arrives later as the answer
    // to the payment.
    ASSERT_TRUE(WXPayManager::sendPayWithName("72830打车", "100", "{}"));
    loop->runPending();
    EXPECT_EQ(heard.back(), "failed");
    // The application object is shared by the whole process, so the delegate set above must not
    // stay for the next test.
    ui::Application::sharedApplication().reset();
}

}  // namespace
