#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/sdk/UnionPaySdk.h"

namespace sdk {

// The sandbox plug-in: a transaction number must be digits only (as the bank's are); the
// passenger is asked in an alert ("支付" or "取消"), or a scripted result answers. Made with
// make_shared: a plug-in that went away answers nothing.
class UnionPaySandbox final : public UnionPaySdk,
                              public std::enable_shared_from_this<UnionPaySandbox> {
  public:
    bool startPay(const std::string& tn, const std::string& mode,
                  std::shared_ptr<ui::ViewController> presenter,
                  std::weak_ptr<UnionPayDelegate> delegate) override;

    // The next payment ends with this result instead of asking.
    void scriptNextResult(std::string result);

    // Whether a transaction number and mode can start a payment.
    static bool canStart(const std::string& tn, const std::string& mode);

  private:
    std::deque<std::string> scripted_;
};

}  // namespace sdk
