#pragma once

#include "src/account/ServerWebPageViewController.h"

// The server's feedback form; it carries no sign-in.
class FeedbackViewController : public ServerWebPageViewController {
  protected:
    std::string fixedTitle() const override { return "意见反馈"; }
    std::string pageAddress() const override;
};
