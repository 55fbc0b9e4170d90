/*
 * Shows one PayTypeSelectModel as a table row. The create function makes the subviews once,
 * setPayType copies the model's values into them and asks for a new layout, and layoutSubviews
 * then places everything from the measured text sizes. The name's colour is set separately and is
 * not part of the model.
 */
#include "src/payment/PayTypeSelectTableCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "src/payment/PayTypeSelectModel.h"

PayTypeSelectTableCell::PayTypeSelectTableCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {}

std::shared_ptr<PayTypeSelectTableCell> PayTypeSelectTableCell::create(
    const std::string& reuseIdentifier) {
    // The subviews are made after construction, and the setters and layoutSubviews use them
    // without a check, so cells have to come from here.
    auto cell = std::make_shared<PayTypeSelectTableCell>(reuseIdentifier);
    cell->initViews();
    return cell;
}

void PayTypeSelectTableCell::initViews() {
    auto content = contentView();
    typeImageView = ui::ImageView::create();
    typeImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    content->addSubview(typeImageView);

    typeNameLable = ui::Label::create();
    typeNameLable->setFont(ui::Font::system(15));
    content->addSubview(typeNameLable);

    typeCaptionLable = ui::Label::create();
    typeCaptionLable->setFont(ui::Font::system(9));
    typeCaptionLable->setTextColor(ui::Color::lightGray());
    content->addSubview(typeCaptionLable);

    selectedImageView = ui::ImageView::withImage(ui::Image::named("iconfont_gou_top"));
    selectedImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    content->addSubview(selectedImageView);

    bottomLine = ui::View::create();
    bottomLine->setBackgroundColor(ui::Color::lightGray());
    content->addSubview(bottomLine);
}

void PayTypeSelectTableCell::setPayType(std::shared_ptr<PayTypeSelectModel> payType) {
    payType_ = std::move(payType);
    // A null model is stored, but the views go on showing the previous row.
    if (!payType_) return;
    typeImageView->setImage(ui::Image::named(payType_->imageName));
    typeNameLable->setText(payType_->name);
    typeCaptionLable->setText(payType_->captionString.value_or(""));
    // The tick is copied at this moment; changing isSelected later shows once the row is reloaded.
    selectedImageView->setHidden(!payType_->isSelected);
    // A new name or caption has another width, and the caption's place depends on the name's.
    setNeedsLayout();
}

void PayTypeSelectTableCell::setNameColor(const ui::Color& color) {
    nameColor_ = color;
    typeNameLable->setTextColor(color);
}

void PayTypeSelectTableCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    // In a row 44 high the image sits at y = 7 and spans x from 10 to 40, so the name starts at
    // 50.
    typeImageView->setFrame({10, (content.height() - 30) / 2, 30, 30});
    const ui::Size name = typeNameLable->sizeThatFits({content.width(), content.height()});
    typeNameLable->setFrame({typeImageView->frame().maxX() + 10,
                             (content.height() - name.height) / 2, name.width, name.height});
    const ui::Size caption = typeCaptionLable->sizeThatFits({content.width(), content.height()});
    // The caption follows the name and shares its bottom edge, hence the name's frame has to be
    // set first.
    typeCaptionLable->setFrame({typeNameLable->frame().maxX() + 2,
                                typeNameLable->frame().maxY() - caption.height, caption.width,
                                caption.height});
    selectedImageView->setFrame({content.width() - 10 - 20, (content.height() - 20) / 2, 20, 20});
    bottomLine->setFrame({0, content.height() - 0.5, content.width(), 0.5});
}
