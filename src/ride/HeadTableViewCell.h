#pragma once

#include <memory>
#include <string>

#include "src/common/AvatarTableViewCell.h"

// The side menu's head row: the passenger's avatar picture, nickname and an arrow.
class HeadTableViewCell : public AvatarTableViewCell {
  public:
    explicit HeadTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<HeadTableViewCell> create(const std::string& reuseIdentifier);

    void layoutSubviews() override;

    std::shared_ptr<ui::View> lineView;

  private:
    void build();
};
