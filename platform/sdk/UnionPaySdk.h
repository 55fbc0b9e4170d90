#pragma once

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

namespace sdk {

// Hears how a UnionPay payment ended: "success", "cancel" or "fail".
class UnionPayDelegate {
  public:
    virtual ~UnionPayDelegate() = default;
    virtual void UPPayPluginResult(const std::string& result) = 0;
};

// The UnionPay payment plug-in: pays a transaction that the merchant's server opened (its
// transaction number), over a screen of the app, and tells the delegate how it ended.
class UnionPaySdk {
  public:
    virtual ~UnionPaySdk() = default;

    static std::shared_ptr<UnionPaySdk> shared();
    static void setShared(std::shared_ptr<UnionPaySdk> sdk);

    // `mode` "00" is the production environment, "01" the test one. False when the payment
    // could not start (no transaction number, an unknown mode, no screen to show it over);
    // otherwise the delegate hears the outcome once, later, on the main loop.
    virtual bool startPay(const std::string& tn, const std::string& mode,
                          std::shared_ptr<ui::ViewController> presenter,
                          std::weak_ptr<UnionPayDelegate> delegate) = 0;
};

}  // namespace sdk
