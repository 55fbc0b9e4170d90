#pragma once

#include "src/account/ServerWebPageViewController.h"

// The server's notification centre, signed in by the address's sign-in suffix.
class NotificationCenterViewController : public ServerWebPageViewController {
  protected:
    std::string fixedTitle() const override { return "通知中心"; }
    std::string pageAddress() const override;
};
