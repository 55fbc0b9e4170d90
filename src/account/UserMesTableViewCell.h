#pragma once

#include <memory>
#include <string>

#include "src/common/AvatarTableViewCell.h"

namespace ui {
class Label;
}  // namespace ui

// The account page's head row: the avatar, the nickname over the account kind, and an arrow,
// on the platform's grey.
class UserMesTableViewCell : public AvatarTableViewCell {
  public:
    explicit UserMesTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<UserMesTableViewCell> create(const std::string& reuseIdentifier);

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> lblName;

  private:
    void initViews();
};
