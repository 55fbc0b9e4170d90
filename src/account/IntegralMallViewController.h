#pragma once

#include "src/account/ServerWebPageViewController.h"

// The vouchers or the points mall, told apart by the title the opener sets before the screen
// is shown: "代金券" loads the passenger's vouchers (with their check string), any other title
// the points mall. Both are signed in by the address's sign-in suffix.
class IntegralMallViewController : public ServerWebPageViewController {
  public:
    static constexpr const char* kVoucherTitle = "代金券";
    static constexpr const char* kMallTitle = "积分商城";

  protected:
    std::string pageAddress() const override;
};
