#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// A head row of the passenger's own: the avatar picture on its round background, a label beside
// it and the arrow at the right edge (the side menu's and the account page's first rows). The
// row lays them out itself.
class AvatarTableViewCell : public ui::TableViewCell {
  public:
    explicit AvatarTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<ui::Button> imgView;
    std::shared_ptr<ui::Label> lbl;
    std::shared_ptr<ui::ImageView> ivNext;

  protected:
    // Adds the avatar, its picture `inset` points in from every edge, the label and the arrow.
    void addAvatarLabelAndArrow(double inset);
};
