// How the WeChat and Alipay stand-ins read the addresses those apps open on ours.
#include <gtest/gtest.h>

#include "platform/sdk/AlipaySandbox.h"
#include "platform/sdk/AppUrl.h"
#include "platform/sdk/WeChatSandbox.h"

namespace {

struct Recorder : sdk::WeChatApiDelegate {
    std::vector<sdk::WeChatResponse> responses;
    void onResp(const sdk::WeChatResponse& r) override { responses.push_back(r); }
};

TEST(AppUrl, SplitsAndDecodes) {
    const auto url =
        sdk::AppUrl::parse("HGVAKC80604://safepay/x?memo=%E6%94%AF%E4%BB%98+ok&a=1&a=2#f");
    ASSERT_TRUE(url);
    // The scheme is lowered, so later comparisons need not care how the other app wrote it.
    EXPECT_EQ(url->scheme, "hgvakc80604");
    EXPECT_EQ(url->host, "safepay");
    EXPECT_EQ(url->path, "/x");
    // Both escapes are decoded: percent sequences as UTF-8, and a plus sign as a space.
    EXPECT_EQ(url->items.at("memo"), "支付 ok");
    // With a repeated name the first value wins.
    EXPECT_EQ(url->items.at("a"), "1");
    EXPECT_FALSE(sdk::AppUrl::parse("no scheme here"));
    // A percent sign without two digits after it is kept as it stands.
    EXPECT_EQ(sdk::AppUrl::percentDecode("100%"), "100%");
}

TEST(WeChatSandbox, ReadsOnlyResponsesForTheRegisteredId) {
    struct Case {
        const char* url;
        bool handled;
        sdk::WeChatResponse::Kind kind;
        int code;
        const char* text;
    };
    using K = sdk::WeChatResponse::Kind;
    // A URL is handled if its scheme is the registered id in either case, its host names a known
    // kind, and ret is present and a number. In the rows with false, the kind, code and text are
    // fillers that the loop does not compare.
    const Case cases[] = {
        {"wxsandbox0001://pay/?returnKey=&ret=0", true, K::Pay, 0, ""},
        {"WXSANDBOX0001://pay/?ret=-2&errStr=%E7%94%A8%E6%88%B7%E5%8F%96%E6%B6%88", true, K::Pay,
         -2, "用户取消"},
        {"wxsandbox0001://oauth?code=abc&ret=0", true, K::Auth, 0, ""},
        {"wxsandbox0001://sendmessage/?ret=-1", true, K::SendMessage, -1, ""},
        {"wxother://pay/?ret=0", false, K::Pay, 0, ""},
        {"wxsandbox0001://pay/", false, K::Pay, 0, ""},
        {"wxsandbox0001://pay/?ret=zero", false, K::Pay, 0, ""},
        {"wxsandbox0001://refund/?ret=0", false, K::Pay, 0, ""},
        {"hgvakc80604://safepay/?resultStatus=9000", false, K::Pay, 0, ""},
    };
    sdk::WeChatSandbox api;
    ASSERT_FALSE(api.registerApp(""));
    ASSERT_TRUE(api.registerApp("wxsandbox0001"));
    for (const auto& c : cases) {
        // A new recorder for each row, so the count below is 1 or 0 for this URL alone.
        auto recorder = std::make_shared<Recorder>();
        EXPECT_EQ(api.handleOpenURL(c.url, recorder), c.handled) << c.url;
        ASSERT_EQ(recorder->responses.size(), c.handled ? 1u : 0u) << c.url;
        if (!c.handled) continue;
        EXPECT_EQ(recorder->responses[0].kind, c.kind) << c.url;
        EXPECT_EQ(recorder->responses[0].errCode, c.code) << c.url;
        EXPECT_EQ(recorder->responses[0].errStr, c.text) << c.url;
    }
}

TEST(WeChatSandbox, ADelegateThatWentAwayIsNotCalled) {
    sdk::WeChatSandbox api;
    api.registerApp("wxsandbox0001");
    std::weak_ptr<Recorder> gone;
    {
        auto recorder = std::make_shared<Recorder>();
        gone = recorder;
    }
    // The result says whether the URL was understood, not whether somebody was told, so it stays
    // true with an expired delegate.
    EXPECT_TRUE(api.handleOpenURL("wxsandbox0001://pay/?ret=0", gone));
}

TEST(AlipaySandbox, CallsTheCompletionWithTheResultDictionary) {
    sdk::AlipaySandbox alipay;
    std::vector<base::Json> results;
    auto completion = [&](const base::Json& r) { results.push_back(r); };
    alipay.processOrderWithPaymentResult(
        "hgvakc80604://safepay/?resultStatus=9000&memo=&result=success%3Dtrue", completion);
    ASSERT_EQ(results.size(), 1u);
    // Comparing the dumped text also fixes the order of the keys and shows that the status stays a
    // string. The escaped equals sign in result arrives decoded.
    EXPECT_EQ(results[0].dump(), R"({"resultStatus":"9000","memo":"","result":"success=true"})");
    // An unknown status, a missing one, another host and text that is no URL: in these cases the
    // completion is not called at all, not even with an error.
    for (const char* bad : {"hgvakc80604://safepay/?resultStatus=1234", "hgvakc80604://safepay/",
                            "hgvakc80604://platformapi/?resultStatus=9000", "::"})
        alipay.processOrderWithPaymentResult(bad, completion);
    EXPECT_EQ(results.size(), 1u);
}

}  // namespace
