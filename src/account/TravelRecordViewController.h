#pragma once

#include <string>

#include "platform/base/Json.h"
#include "src/account/ServerWebPageViewController.h"

// The passenger's travel records, a server page whose links can call the driver
// ("phoneto://<number>") or pay an unpaid trip ("payto://<order id>"). Those links are taken
// only for the passenger's tap on the records page itself (the server's own page, not a frame
// inside it; a link tapped there, or the page's script run by that tap), only when
// the address starts with the link's scheme, and only with a sane number or order id; any other
// such address is refused and does nothing (TravelRecordLink reads them).
class TravelRecordViewController : public ServerWebPageViewController {
  public:
    bool webViewShouldStartLoad(ui::WebView& webView, const std::string& url, Navigation kind,
                                Frame frame) override;
    void didCLickedPhoneTo(const std::string& phone);
    void didClickedPayOrder(const std::string& orderId);

  protected:
    std::string fixedTitle() const override { return "行程记录"; }
    std::string pageAddress() const override;

  private:
    void payInfoArrived(const std::string& orderId, const base::Json& answer);
    void openPaymentPage(const base::Json& orderObject, float xiaofei);

    bool payInfoPending_ = false;
};
