#pragma once

#include "src/screens/BaseViewController.h"

// The base of every pushed screen: an opaque bar and the back button, pulled 8 points towards
// the screen edge by a negative fixed space.
class BaseChildViewController : public BaseViewController {
  public:
    void viewDidLoad() override;
    void initBackNavigationItem();
    // Pops this screen; screens with their own way back override it.
    virtual void backButtonClickedAction();
};
