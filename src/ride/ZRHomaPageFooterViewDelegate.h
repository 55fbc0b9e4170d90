#pragma once

#include <memory>

#include "platform/ui/Button.h"

class ZRHomaPageFooterViewDelegate {
  public:
    virtual ~ZRHomaPageFooterViewDelegate() = default;
    // The tapped button, told apart by its tag: 1 add, 2 now, 3 phone.
    virtual void ClickHomePageFooterViewWhickButton(const std::shared_ptr<ui::Button>& button) = 0;
};
