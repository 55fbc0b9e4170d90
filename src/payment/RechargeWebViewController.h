#pragma once

#include <optional>
#include <string>

#include "src/account/ServerWebPageViewController.h"

// The server's top-up page, where the passenger picks an amount. The page hands the amount and
// its gift back by going to an address with "#?" and "&"-separated pairs (the first value the
// amount, the last the gift when there are two or more), which opens the top-up screen.
class RechargeWebViewController : public ServerWebPageViewController {
  public:
    struct HandBack {
        double money = 0;
        double giftmoney = 0;
    };
    // The hand-back an address carries, if it carries one at all (nullopt: a plain load).
    // A hand-back whose amount is not a number above 0 with at most two decimals, or whose
    // gift is not a number with at most two decimals, gives a HandBack of 0 (refused).
    static std::optional<HandBack> handBackOf(const std::string& address);

    bool webViewShouldStartLoad(ui::WebView& webView, const std::string& url, Navigation kind,
                                Frame frame) override;

  protected:
    std::string fixedTitle() const override { return "充值"; }
    std::string pageAddress() const override;
};
