#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The account page's head row: the avatar, the nickname over the account kind, and an arrow,
// on the platform's grey.
class UserMesTableViewCell : public ui::TableViewCell {
  public:
    explicit UserMesTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<UserMesTableViewCell> create(const std::string& reuseIdentifier);

    void layoutSubviews() override;

    std::shared_ptr<ui::Button> imgView;
    std::shared_ptr<ui::Label> lblName;
    std::shared_ptr<ui::Label> lbl;
    std::shared_ptr<ui::ImageView> ivNext;

  private:
    void initViews();
};
