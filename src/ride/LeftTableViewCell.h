#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A row of the side menu (also used by the home screen's address header): icon, title, arrow
// and a faint line along the top. The title reads "正在获取地址..." until its owner sets one.
class LeftTableViewCell : public ui::TableViewCell {
  public:
    explicit LeftTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<LeftTableViewCell> create(const std::string& reuseIdentifier);

    std::shared_ptr<ui::ImageView> imgView;
    std::shared_ptr<ui::Label> lbl;
    std::shared_ptr<ui::ImageView> ivNext;
    std::shared_ptr<ui::View> lineView;
    std::shared_ptr<ui::View> selectView;

  private:
    void build();
};
