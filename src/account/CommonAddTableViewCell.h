#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A row of the common-address list: the kind's icon and the address (or the invitation to add
// one) in grey.
class CommonAddTableViewCell : public ui::TableViewCell {
  public:
    explicit CommonAddTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<CommonAddTableViewCell> create(const std::string& reuseIdentifier);

    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> imgView;
    std::shared_ptr<ui::Label> lbl;

  private:
    void initViews();
};
