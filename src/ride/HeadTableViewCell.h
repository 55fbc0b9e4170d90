#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The side menu's head row: the passenger's avatar picture, nickname and an arrow.
class HeadTableViewCell : public ui::TableViewCell {
  public:
    explicit HeadTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<HeadTableViewCell> create(const std::string& reuseIdentifier);

    void layoutSubviews() override;

    std::shared_ptr<ui::Button> imgView;
    std::shared_ptr<ui::Label> lbl;
    std::shared_ptr<ui::ImageView> ivNext;
    std::shared_ptr<ui::View> lineView;

  private:
    void build();
};
