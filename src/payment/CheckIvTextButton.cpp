/*
 * Builds a fixed row of icon, title and tick once, after which the setters only change the content
 * of those views.
 */
#include "src/payment/CheckIvTextButton.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

CheckIvTextButton::CheckIvTextButton(ui::Rect frame) : ui::Button(Type::Custom, frame) {}

std::shared_ptr<CheckIvTextButton> CheckIvTextButton::create(ui::Rect frame) {
    auto button = std::make_shared<CheckIvTextButton>(frame);
    // The constructor alone leaves the three view pointers null, and both setters dereference
    // them, so a button has to come from create.
    button->initViews();
    return button;
}

void CheckIvTextButton::initViews() {
    // Positions follow the screen's width, not the frame's: at 375 the tick's box runs from 335 to
    // 360.
    const double S = ui::Screen::bounds().width();
    setBackgroundColor(ui::Color::white());
    iv = ui::ImageView::create({10, 7, 30, 30});
    iv->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(iv);
    checkIv = ui::ImageView::withImage(ui::Image::named("iconfont_gou_top"));
    checkIv->setFrame({S - 40, 15, 25, 14});
    // The tick is square: it keeps its proportions in the wider box.
    checkIv->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(checkIv);
    lbl = ui::Label::create({45, 12, S - 45, 20});
    lbl->setFont(ui::Font::system(14));
    lbl->setTextColor(ui::Color::rgb255(0, 160, 209));
    addSubview(lbl);
}

void CheckIvTextButton::setImageAndTitle(const std::string& imageName, const std::string& title) {
    iv->setImage(ui::Image::named(imageName));
    lbl->setText(title);
}

// Touches this row's tick only; the caller has to deselect the other rows.
void CheckIvTextButton::setIsSelect(bool selected) {
    checkIv->setHidden(!selected);
}
