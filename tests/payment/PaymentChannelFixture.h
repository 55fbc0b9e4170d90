/*
 * Gives a payment test its surroundings through member initializers alone, so everything is in
 * place before the test body runs. The order service comes up first, then the doubles are created
 * and put in as the shared instances.
 */
#pragma once

#include <memory>

#include "platform/sdk/AlipaySdk.h"
#include "platform/sdk/UnionPaySdk.h"
#include "platform/sdk/WeChatApi.h"
#include "tests/support/BackendTest.h"
#include "tests/support/FakeAlipaySdk.h"
#include "tests/support/FakeUnionPaySdk.h"
#include "tests/support/FakeWeChatApi.h"
#include "tests/support/LocalWeChatPay.h"
#include "tests/support/ScopedOverride.h"

namespace test {

// The back-end environment with WeChat Pay's order service on loopback HTTPS, and doubles of
// the three payment libraries installed.
struct PaymentChannelFixture : BackendTest {
    static void setSetting(const std::string& key, base::Json value) {
        LocalWeChatPay::setSetting(key, std::move(value));
    }

    LocalWeChatPay wechatPay{dataDirectory};
    // References into wechatPay, which must stay declared above them.
    fake::WeChatOrderService& wechatService = wechatPay.service;
    bool& started = wechatPay.started;
    std::shared_ptr<FakeAlipaySdk> alipay = std::make_shared<FakeAlipaySdk>();
    std::shared_ptr<FakeWeChatApi> wechat = std::make_shared<FakeWeChatApi>();
    std::shared_ptr<FakeUnionPaySdk> unionPay = std::make_shared<FakeUnionPaySdk>();
    ScopedOverride alipayOverride{&sdk::AlipaySdk::setShared, alipay};
    ScopedOverride wechatOverride{&sdk::WeChatApi::setShared, wechat};
    ScopedOverride unionPayOverride{&sdk::UnionPaySdk::setShared, unionPay};
    // Declared last because it needs both the double created above and the app id in the shared
    // settings.
    bool registered = wechat->registerApp(base::Settings::shared().text("wechatAppId"));
};

}  // namespace test
