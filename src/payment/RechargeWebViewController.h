#pragma once

#include <string>

#include "src/account/ServerWebPageViewController.h"

// The server's top-up page, where the passenger picks an amount. The page hands the amount and
// its gift back by going to an address with "#?" (RechargeHandBack reads it), which opens the
// top-up screen; only the passenger's tap on the page itself hands back.
class RechargeWebViewController : public ServerWebPageViewController {
  public:
    bool webViewShouldStartLoad(ui::WebView& webView, const std::string& url, Navigation kind,
                                Frame frame) override;

  protected:
    std::string fixedTitle() const override { return "充值"; }
    std::string pageAddress() const override;
};
