#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Json.h"

namespace sdk {

// The Alipay client library. After a payment the Alipay app returns to ours by opening an
// address with the app's own scheme; the library reads the result from it. (The pay call comes
// with the payment work.)
class AlipaySdk {
  public:
    // The result dictionary: "resultStatus" (9000 paid, 8000 being processed, 4000 failed,
    // 6001 cancelled, 6002 network error, as text), "memo", "result".
    using Completion = std::function<void(const base::Json& resultDic)>;

    virtual ~AlipaySdk() = default;

    static std::shared_ptr<AlipaySdk> shared();
    static void setShared(std::shared_ptr<AlipaySdk> sdk);

    // Calls `completion` with the result carried by `url` (when no payment of this run waits for
    // it); an address that carries no valid result calls nothing.
    virtual void processOrderWithPaymentResult(const std::string& url, Completion completion) = 0;
};

}  // namespace sdk
