#pragma once

#include <memory>

#include "platform/base/Settings.h"
#include "platform/sdk/AlipaySdk.h"
#include "platform/sdk/UnionPaySdk.h"
#include "platform/sdk/WeChatApi.h"
#include "tests/support/BackendFixture.h"
#include "tests/support/FakeAlipaySdk.h"
#include "tests/support/FakeUnionPaySdk.h"
#include "tests/support/FakeWeChatApi.h"
#include "tools/fake_backend/WeChatOrderService.h"

namespace testsupport {

// The back-end environment with WeChat Pay's order service on loopback HTTPS (the app trusts
// only the authority made for it), and doubles of the three payment libraries installed.
struct PaymentChannelFixture : BackendFixture {
    PaymentChannelFixture()
        : wechatService(base::Settings::shared().text("wechatAppId"),
                        base::Settings::shared().text("wechatPay.mchId"),
                        base::Settings::shared().text("wechatPay.key")) {
        caFile = (dataDirectory / "wechat-ca.pem").string();
        started = wechatService.start() && wechatService.authority().writeCaFile(caFile);
        setSetting("wechatPay.orderUrl", wechatService.orderUrl());
        setSetting("wechatPay.caFile", caFile);
        alipay = std::make_shared<FakeAlipaySdk>();
        wechat = std::make_shared<FakeWeChatApi>();
        unionPay = std::make_shared<FakeUnionPaySdk>();
        wechat->registerApp(base::Settings::shared().text("wechatAppId"));
        sdk::AlipaySdk::setShared(alipay);
        sdk::WeChatApi::setShared(wechat);
        sdk::UnionPaySdk::setShared(unionPay);
    }
    ~PaymentChannelFixture() override {
        sdk::AlipaySdk::setShared(nullptr);
        sdk::WeChatApi::setShared(nullptr);
        sdk::UnionPaySdk::setShared(nullptr);
        wechatService.stop();
    }

    // Replaces one setting ("a.b" names a nested entry).
    static void setSetting(const std::string& dottedKey, base::Json value) {
        auto values = base::Settings::shared().all();
        base::Json* node = &values;
        std::size_t start = 0;
        for (auto dot = dottedKey.find('.'); dot != std::string::npos;
             start = dot + 1, dot = dottedKey.find('.', start))
            node = &(*node)[dottedKey.substr(start, dot - start)];
        (*node)[dottedKey.substr(start)] = std::move(value);
        base::Settings::setShared(std::make_shared<base::Settings>(values));
    }

    fake::WeChatOrderService wechatService;
    std::string caFile;
    bool started = false;
    std::shared_ptr<FakeAlipaySdk> alipay;
    std::shared_ptr<FakeWeChatApi> wechat;
    std::shared_ptr<FakeUnionPaySdk> unionPay;
};

}  // namespace testsupport
