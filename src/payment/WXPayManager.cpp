/*
 * Places the WeChat order, passes the resulting request to the WeChat app and remembers that an
 * answer is awaited. sendPayWithName sets the shared flag, and takePaymentUnderWay reads and
 * clears it when an answer comes.
 */
#include "src/payment/WXPayManager.h"

#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/AlertView.h"
#include "src/common/SafeReaders.h"
#include "src/payment/payRequsestHandler.h"

namespace {
bool paymentUnderWay = false;
}  // namespace

bool WXPayManager::sendPayWithName(const std::string& name, const std::string& price,
                                   const std::string& attach) {
    const auto& settings = base::Settings::shared();
    payRequsestHandler handler;
    handler.init(settings.text("wechatAppId"), settings.text("wechatPay.mchId"));
    handler.setKey(settings.text("wechatPay.key"));

    const auto dict = handler.sendPayReqWithPrice(price, name, attach);
    base::log(handler.getDebugifo(), "\n\n");

    // Stays false both when no order came back and when WeChat did not accept the request, so one
    // alert covers both.
    bool sent = false;
    if (dict) {
        sdk::WeChatPayReq req;
        req.partnerId = safeString(*dict, "partnerid");
        req.prepayId = safeString(*dict, "prepayid");
        req.nonceStr = safeString(*dict, "noncestr");
        req.timeStamp = static_cast<std::uint32_t>(safeInteger(*dict, "timestamp", 0));
        req.package = safeString(*dict, "package");
        req.sign = safeString(*dict, "sign");
        req.openID = safeString(*dict, "appid");
        sent = sdk::WeChatApi::shared()->sendReq(req);
    }
    // Set only on success; a failed attempt leaves the flag of an earlier request unchanged.
    if (sent) paymentUnderWay = true;
    if (!sent) ui::AlertView::create("提示信息", "支付失败", {}, "OK")->show();
    return sent;
}

bool WXPayManager::takePaymentUnderWay() {
    // Copied before clearing, so a second call gives false until another request is sent.
    const bool waiting = paymentUnderWay;
    paymentUnderWay = false;
    return waiting;
}

void WXPayManager::forgetPaymentUnderWay() {
    paymentUnderWay = false;
}
