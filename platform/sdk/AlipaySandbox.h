#pragma once

#include <optional>
#include <string>

#include "platform/sdk/AlipaySdk.h"

namespace sdk {

// The sandbox library. A result arrives as "<scheme>://safepay/?resultStatus=9000&memo=...
// &result=..."; another host, or a status that is not one of the five, carries no result.
class AlipaySandbox final : public AlipaySdk {
  public:
    void processOrderWithPaymentResult(const std::string& url, Completion completion) override;

    static std::optional<base::Json> resultFromURL(const std::string& url);
};

}  // namespace sdk
