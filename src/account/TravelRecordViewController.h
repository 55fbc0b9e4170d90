#pragma once

#include <string>

#include "platform/base/Json.h"
#include "src/account/ServerWebPageViewController.h"

// The passenger's travel records, a server page whose links can call the driver
// ("phoneto://<number>") or pay an unpaid trip ("payto://<order id>"). Those links are taken
// only from the records page itself (the server's own page, not a frame inside it), only when
// the address starts with the link's scheme, and only with a sane number or order id; any other
// such address is refused and does nothing.
class TravelRecordViewController : public ServerWebPageViewController {
  public:
    static constexpr const char* kPhoneMarker = "phoneto://";
    static constexpr const char* kPayMarker = "payto://";

    bool webViewShouldStartLoad(ui::WebView& webView, const std::string& url, Navigation kind,
                                Frame frame) override;
    void didCLickedPhoneTo(const std::string& phone);
    void didClickedPayOrder(const std::string& orderId);

    // A telephone number: digits, "+" and "-", 3 to 20 characters.
    static bool isPhoneNumber(const std::string& text);
    // An order id: 1 to 20 digits.
    static bool isOrderId(const std::string& text);

  protected:
    std::string fixedTitle() const override { return "行程记录"; }
    std::string pageAddress() const override;

  private:
    void payInfoArrived(const std::string& orderId, const base::Json& answer);
    void openPaymentPage(const base::Json& orderObject, float xiaofei);
};
