#pragma once

#include <memory>
#include <string>

#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

// The text field that the place search and the remark page show in the navigation bar instead
// of a title: a white box with rounded corners, 60 points narrower than the page and 40 high,
// filled by a field in the theme's tint that clears while editing and keeps `leftView` shown.
class NavigationBarTextField {
  public:
    static std::shared_ptr<ui::TextField> install(ui::ViewController& page,
                                                  std::weak_ptr<ui::TextFieldDelegate> delegate,
                                                  const std::string& placeholder,
                                                  std::shared_ptr<ui::View> leftView);
};
