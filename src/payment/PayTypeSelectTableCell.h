/*
 * Declares a row cell that holds a shared model and the views drawn from it; callers make it with
 * create, give it a model through setPayType and a colour through setNameColor.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class PayTypeSelectModel;

// A payment or discount row: image, name, small grey caption and the tick of the chosen row.
class PayTypeSelectTableCell : public ui::TableViewCell {
  public:
    // Builds no subviews; create adds them.
    explicit PayTypeSelectTableCell(const std::string& reuseIdentifier);
    static std::shared_ptr<PayTypeSelectTableCell> create(const std::string& reuseIdentifier);

    const std::shared_ptr<PayTypeSelectModel>& payType() const { return payType_; }
    // Copies the model's values into the views, so call it again after changing the model.
    void setPayType(std::shared_ptr<PayTypeSelectModel> payType);
    ui::Color nameColor() const { return nameColor_; }
    void setNameColor(const ui::Color& color);

    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> typeImageView;
    std::shared_ptr<ui::Label> typeNameLable;
    std::shared_ptr<ui::Label> typeCaptionLable;
    std::shared_ptr<ui::ImageView> selectedImageView;
    std::shared_ptr<ui::View> bottomLine;

  private:
    void initViews();

    std::shared_ptr<PayTypeSelectModel> payType_;
    // What nameColor() returns until setNameColor is called.
    ui::Color nameColor_ = ui::Color::black();
};
