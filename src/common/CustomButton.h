#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// A button showing an image and a title in one of four arrangements fixed when it is made:
// 0 title left of the image, 1 image left of the title, 2 image above the title, 3 title above
// the image. The layout is made once from the frame given at creation.
class CustomButton : public ui::Button {
  public:
    CustomButton(ui::Rect frame, int direction);
    static std::shared_ptr<CustomButton> create(ui::Rect frame, int direction) {
        return std::make_shared<CustomButton>(frame, direction);
    }
    void setImageAndTitle(ui::ImagePtr image, const std::string& title);
    std::shared_ptr<ui::Label> lbl() const { return lbl_; }
    void setLbl(std::shared_ptr<ui::Label> l) { lbl_ = std::move(l); }
    std::shared_ptr<ui::ImageView> iv() const { return iv_; }

  private:
    std::shared_ptr<ui::ImageView> iv_;
    std::shared_ptr<ui::Label> lbl_;
};
