/*
 * Builds a menu row once in create() and places its parts at every layout pass. Picture size and
 * vertical positions scale with the screen width, while the arrow and the bottom line follow the
 * row's own width.
 */
#include "src/ride/HeadTableViewCell.h"

#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

HeadTableViewCell::HeadTableViewCell(const std::string& reuseIdentifier)
    : AvatarTableViewCell(reuseIdentifier) {}

std::shared_ptr<HeadTableViewCell> HeadTableViewCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<HeadTableViewCell>(reuseIdentifier);
    cell->build();
    return cell;
}

void HeadTableViewCell::build() {
    // Has to run first: the lines below dereference imgView and lbl, which this class does not
    // create itself.
    addAvatarLabelAndArrow(10);
    imgView->setUserInteractionEnabled(false);
    lbl->setTextColor(ui::Color::black());
    lbl->setFont(ui::Font::system(14));
    lbl->setTextAlignment(ui::TextAlignment::Left);
    lbl->setText("打车");
    lineView = ui::View::create();
    lineView->setBackgroundColor(ui::Color::rgb255(34, 34, 49, 0.3));
    contentView()->addSubview(lineView);
}

void HeadTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double W = ui::Screen::width();
    const double K = frame().width();
    // On a 375 wide screen side is 40, the picture's top is 35 + 10 = 45 and its middle is 65.
    const double side = W * 40 / 375;
    imgView->setFrame({20, W * 70 / 375 * 0.5 + 10, side, side});
    const double middle = imgView->frame().midY();
    lbl->setFrame({imgView->frame().maxX() + 10, middle - 10, K - 60, 20});
    ivNext->setFrame({K - 30, middle - 10, 10, 20});
    // A half-point line whose lower edge lies at 110 on a 375 wide screen.
    lineView->setFrame({0, W * 110 / 375 - 0.5, K, 0.5});
    base::log(base::Format::fixed(W * 70 / 375, 2));
}
