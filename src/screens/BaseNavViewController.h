#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"

// The app's navigation controller: theme-green opaque bar with white bold titles and white
// items; portrait only.
class BaseNavViewController : public ui::NavigationController {
  public:
    using ui::NavigationController::NavigationController;
    static std::shared_ptr<BaseNavViewController> create(std::shared_ptr<ui::ViewController> root) {
        return std::make_shared<BaseNavViewController>(std::move(root));
    }

    void viewDidLoad() override;
    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return Portrait; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) const {
        return orientation == Portrait;
    }
};
