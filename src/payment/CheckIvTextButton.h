#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A channel row of the top-up screen: the channel's icon, its title and a tick on the right
// when chosen.
class CheckIvTextButton : public ui::Button {
  public:
    explicit CheckIvTextButton(ui::Rect frame);
    static std::shared_ptr<CheckIvTextButton> create(ui::Rect frame);

    void setImageAndTitle(const std::string& imageName, const std::string& title);
    void setIsSelect(bool selected);

    std::shared_ptr<ui::ImageView> iv;
    std::shared_ptr<ui::ImageView> checkIv;
    std::shared_ptr<ui::Label> lbl;

  private:
    void initViews();
};
