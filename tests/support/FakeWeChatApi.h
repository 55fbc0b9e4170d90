#pragma once

#include <string>
#include <vector>

#include "platform/sdk/WeChatSandbox.h"

// WeChat library double: records the registered ids, the pay requests and the handled
// addresses, reads responses
// as the sandbox does, and can deliver a response of any kind to the last delegate.
class FakeWeChatApi final : public sdk::WeChatApi {
  public:
    bool registerApp(const std::string& appId) override {
        registeredIds.push_back(appId);
        return !appId.empty();
    }
    bool handleOpenURL(const std::string& url,
                       std::weak_ptr<sdk::WeChatApiDelegate> delegate) override {
        handledUrls.push_back(url);
        lastDelegate = delegate;
        const auto response = sdk::WeChatSandbox::responseFromURL(
            url, registeredIds.empty() ? std::string() : registeredIds.back());
        if (!response) return false;
        respond(*response);
        return true;
    }
    // Records the request; the test answers it with respond() or through an address.
    bool sendReq(const sdk::WeChatPayReq& request) override {
        if (registeredIds.empty() || registeredIds.back().empty()) return false;
        payRequests.push_back(request);
        return true;
    }
    void respond(const sdk::WeChatResponse& response) {
        if (auto target = lastDelegate.lock()) target->onResp(response);
    }

    std::vector<std::string> registeredIds;
    std::vector<std::string> handledUrls;
    std::vector<sdk::WeChatPayReq> payRequests;
    std::weak_ptr<sdk::WeChatApiDelegate> lastDelegate;
};
