/*
 * Lays out the head row by hand: create builds the labels, and layoutSubviews places them, with
 * the base class's avatar and arrow, from the row's width.
 */
#include "src/account/UserMesTableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

UserMesTableViewCell::UserMesTableViewCell(const std::string& reuseIdentifier)
    : AvatarTableViewCell(reuseIdentifier) {}

std::shared_ptr<UserMesTableViewCell> UserMesTableViewCell::create(
    const std::string& reuseIdentifier) {
    auto cell = std::make_shared<UserMesTableViewCell>(reuseIdentifier);
    // The views are made outside the constructor, so a cell has to come from create:
    // layoutSubviews uses lblName without a null check.
    cell->initViews();
    return cell;
}

void UserMesTableViewCell::initViews() {
    setBackgroundColor(ui::Color::grayColor());
    addAvatarLabelAndArrow(2);

    lblName = ui::Label::create();
    lblName->setTextColor(ui::Color::white());
    lblName->setFont(ui::Font::system(16));
    lblName->setText("乘客");
    contentView()->addSubview(lblName);

    lbl->setTextColor(ui::Color::lightGray());
    lbl->setFont(ui::Font::system(12));
    lbl->setText("普通用户");
}

void UserMesTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = frame().width();
    imgView->setFrame({15, 20, 35, 35});
    const ui::Rect avatar = imgView->frame();
    // The avatar ends at x 50, so in a row 320 wide the texts start at 60, are 230 wide and end at
    // 290, where the arrow begins.
    lblName->setFrame(
        {avatar.maxX() + 10, avatar.minY(), w - 40 - avatar.maxX(), avatar.height() / 2});
    lbl->setFrame({lblName->frame().minX(), lblName->frame().maxY(), w - 40 - avatar.maxX(),
                   avatar.height() / 2});
    // The 7.5 centres the arrow on the avatar: (35 - 20) / 2.
    ivNext->setFrame({w - 30, avatar.minY() + 7.5, 10, 20});
}
