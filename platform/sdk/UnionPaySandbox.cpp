/*
 * Simulates a UnionPay payment without a bank. startPay() checks the request, then takes the
 * oldest scripted result or asks in an alert; either way the result goes through tell(), which
 * posts it to the main run loop. The delegate is held weakly throughout, so one that is gone by
 * delivery hears nothing.
 */
#include "platform/sdk/UnionPaySandbox.h"

#include "platform/base/RunLoop.h"
#include "platform/base/SharedInstance.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

namespace sdk {

namespace {

base::SharedInstance<UnionPaySdk> sharedUnionPaySdk;

void tell(std::weak_ptr<UnionPayDelegate> delegate, std::string result) {
    base::RunLoop::main().post([delegate = std::move(delegate), result = std::move(result)] {
        if (auto target = delegate.lock()) target->UPPayPluginResult(result);
    });
}

}  // namespace

std::shared_ptr<UnionPaySdk> UnionPaySdk::shared() {
    return sharedUnionPaySdk.get([] { return std::make_shared<UnionPaySandbox>(); });
}
void UnionPaySdk::setShared(std::shared_ptr<UnionPaySdk> sdk) {
    sharedUnionPaySdk.set(std::move(sdk));
}

// Accepts 1 to 64 ASCII digits with mode "00" or "01"; "12a4" fails on its letter.
bool UnionPaySandbox::canStart(const std::string& tn, const std::string& mode) {
    if (tn.empty() || tn.size() > 64 || (mode != "00" && mode != "01")) return false;
    return tn.find_first_not_of("0123456789") == std::string::npos;
}

bool UnionPaySandbox::startPay(const std::string& tn, const std::string& mode,
                               std::shared_ptr<ui::ViewController> presenter,
                               std::weak_ptr<UnionPayDelegate> delegate) {
    if (!presenter || !canStart(tn, mode)) return false;
    if (!scripted_.empty()) {
        tell(std::move(delegate), scripted_.front());
        scripted_.pop_front();
        return true;
    }
    auto alert =
        ui::AlertView::create("银联支付（沙箱）", "交易流水号 " + tn, {}, "取消", {"支付"});
    // Index 1 is the pay button, the first after the cancel button; whichever other index arrives
    // counts as a cancel.
    alert->setClickHandler([delegate](ui::AlertView&, int index) {
        tell(delegate, index == 1 ? "success" : "cancel");
    });
    alert->show();
    return true;
}

void UnionPaySandbox::scriptNextResult(std::string result) {
    scripted_.push_back(std::move(result));
}

}  // namespace sdk
