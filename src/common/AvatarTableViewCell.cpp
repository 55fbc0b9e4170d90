/*
 * Fills the row's content view with the avatar button, the label and the arrow. No frames are set
 * here, so the derived row positions them; addAvatarLabelAndArrow should run once per row, since
 * another call would add a second set.
 */
#include "src/common/AvatarTableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

AvatarTableViewCell::AvatarTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {}

void AvatarTableViewCell::addAvatarLabelAndArrow(double inset) {
    imgView = ui::Button::create(ui::Button::Type::Custom);
    imgView->setBackgroundImage(ui::Image::named("bguser.png"));
    imgView->setImage(ui::Image::named("people.png"));
    imgView->setImageEdgeInsets({inset, inset, inset, inset});
    contentView()->addSubview(imgView);
    lbl = ui::Label::create();
    contentView()->addSubview(lbl);
    ivNext = ui::ImageView::withImage(ui::Image::named("next.png"));
    contentView()->addSubview(ivNext);
}
