#pragma once

#include <string>

// The WeChat Pay channel: places the order and hands the signed pay request to the WeChat app.
// The outcome comes back later as "WeixinPaySuccessed" or "WeixinPayFailed" (AppDelegate).
class WXPayManager {
  public:
    // `price` in whole fen, `attach` the caller's pass-back text. Blocks the main thread for at
    // most the order service's 5 seconds. Gives whether the pay request reached WeChat; when it
    // did not, the alert "提示信息" / "支付失败" is up.
    static bool sendPayWithName(const std::string& name, const std::string& price,
                                const std::string& attach);

    // WeChat answers by an address that anything can open on the app, so an answer counts only
    // while a pay request that reached WeChat waits for one, and only once: whether one waits,
    // which it then no longer does.
    static bool takePaymentUnderWay();
    // Nothing waits any more (a new run of the app).
    static void forgetPaymentUnderWay();
};
