#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Json.h"

namespace sdk {

// The Alipay client library. The app hands it a signed order string; Alipay shows its payment
// and, when it is over, returns to our app by opening an address with the app's own scheme
// (given with the order), from which the library reads the result for the waiting payment.
class AlipaySdk {
  public:
    // The result dictionary: "resultStatus" (9000 paid, 8000 being processed, 4000 failed,
    // 6001 cancelled, 6002 network error, as text; Alipay may send other codes or none),
    // "memo", "result".
    using Completion = std::function<void(const base::Json& resultDic)>;

    virtual ~AlipaySdk() = default;

    static std::shared_ptr<AlipaySdk> shared();
    static void setShared(std::shared_ptr<AlipaySdk> sdk);

    // Starts paying `orderString`. `completion` runs once, later, on the main loop, with the
    // result: an order that fails Alipay's checks (fields, signature) ends with 4000.
    virtual void payOrder(const std::string& orderString, const std::string& scheme,
                          Completion completion) = 0;

    // A result address opened on the app: when it is Alipay's answer to the payment that
    // waits, it completes that payment, once; while one waits, any other address does nothing.
    // When none waits, `completion` gets the result. An address that carries no result calls
    // nothing.
    virtual void processOrderWithPaymentResult(const std::string& url, Completion completion) = 0;
};

}  // namespace sdk
