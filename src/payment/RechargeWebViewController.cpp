#include "src/payment/RechargeWebViewController.h"

#include "platform/base/Log.h"
#include "src/model/UrlLoginSuffix.h"
#include "src/model/ZRLoginDefault.h"
#include "src/payment/RechargeHandBack.h"
#include "src/payment/RechargeViewController.h"

std::string RechargeWebViewController::pageAddress() const {
    const auto user = ZRLoginDefault::currentUser();
    const std::string uid = user && user->userId.hasValue() ? user->userId.text() : "(null)";
    return urlStringWithLoginSuffix(
        apiPageAddress("Shop/Shop/charge/id/" + uid + "/ckStr/" + checkString("chargeCheckKey")));
}

bool RechargeWebViewController::webViewShouldStartLoad(ui::WebView& view, const std::string& url,
                                                       Navigation kind, Frame frame) {
    // The log blanks the sign-in parts of the address.
    base::log(static_cast<long>(kind));
    base::log("to url:", url);
    const auto handBack = RechargeHandBack::of(url);
    if (!handBack) return true;
    // Only the server's own top-up page hands an amount back, only a sane one, and only for the
    // passenger's tap there: going back or reloading repeats no hand-back, and neither a frame
    // inside the page nor a script on its own hands one back.
    if (!byPassengersTap(kind, frame) || !isServerPage(url) || !isServerPage(view.currentURL()) ||
        handBack->money <= 0) {
        base::logImportant(base::Log::Important::PageAddress, "top-up: refused a hand-back");
        return false;
    }
    auto recharge = std::make_shared<RechargeViewController>();
    recharge->setMoney(handBack->money);
    recharge->setGiftmoney(handBack->giftmoney);
    if (!pushForPage(recharge)) base::log("top-up: the top-up screen is open already");
    return false;
}
