#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/Settings.h"
#include "tools/fake_backend/WeChatOrderService.h"

namespace test {

// WeChat Pay's order service on loopback HTTPS for as long as this lives, with the app's
// settings pointed at it and trusting only the certificate authority made for it.
class LocalWeChatPay {
  public:
    explicit LocalWeChatPay(const std::filesystem::path& folder)
        : service(base::Settings::shared().text("wechatAppId"),
                  base::Settings::shared().text("wechatPay.mchId"),
                  base::Settings::shared().text("wechatPay.key")) {
        caFile = (folder / "wechat-ca.pem").string();
        started = service.start() && service.authority().writeCaFile(caFile);
        setSetting("wechatPay.orderUrl", service.orderUrl());
        setSetting("wechatPay.caFile", caFile);
    }
    ~LocalWeChatPay() { service.stop(); }

    // Replaces one setting of the app ("a.b" names a nested entry).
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

    fake::WeChatOrderService service;
    std::string caFile;
    bool started = false;
};

}  // namespace test
