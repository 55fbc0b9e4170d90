#pragma once

#include <string>
#include <vector>

#include "platform/sdk/AlipaySandbox.h"

// Alipay library double: records the processed addresses and answers as the sandbox does.
class FakeAlipaySdk final : public sdk::AlipaySdk {
  public:
    void processOrderWithPaymentResult(const std::string& url, Completion completion) override {
        processedUrls.push_back(url);
        if (const auto result = sdk::AlipaySandbox::resultFromURL(url); result && completion)
            completion(*result);
    }

    std::vector<std::string> processedUrls;
};
