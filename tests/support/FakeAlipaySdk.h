#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/sdk/AlipaySandbox.h"

// Alipay library double: records the processed addresses and the orders paid, checks each
// order as the sandbox does (a faulty one ends at once with 4000), and ends a good one when
// the test says so, on the main loop as the library does.
class FakeAlipaySdk final : public sdk::AlipaySdk {
  public:
    struct Paid {
        std::string orderString;
        std::string scheme;
        sdk::AlipaySandbox::CheckedOrder checked;
    };

    void payOrder(const std::string& orderString, const std::string& scheme,
                  Completion completion) override {
        paid.push_back(
            {orderString, scheme, sdk::AlipaySandbox::checkOrder(orderString, merchant)});
        waiting = std::move(completion);
        if (!paid.back().checked.fault.empty()) finish(std::string("4000"));
    }
    void processOrderWithPaymentResult(const std::string& url, Completion completion) override {
        processedUrls.push_back(url);
        if (const auto result = sdk::AlipaySandbox::resultFromURL(url); result && completion)
            completion(*result);
    }

    // Ends the waiting payment with this status (none: a result without one).
    void finish(const std::optional<std::string>& status) {
        base::Json result = {{"memo", ""}, {"result", ""}};
        if (status) result["resultStatus"] = *status;
        base::RunLoop::main().post([done = std::move(waiting), result] {
            if (done) done(result);
        });
        waiting = nullptr;
    }

    sdk::AlipaySandbox::Merchant merchant{base::Settings::shared().text("alipay.partner"),
                                          base::Settings::shared().text("alipay.seller"),
                                          base::Settings::shared().text("alipay.publicKey")};
    std::vector<std::string> processedUrls;
    std::vector<Paid> paid;
    Completion waiting;
};
