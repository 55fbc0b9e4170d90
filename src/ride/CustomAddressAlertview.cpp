/*
 * Builds a white box with a title, two address rows and two buttons, and reports the pressed
 * button's index to its delegate. The texts come in through sendBeginAddress after creation. The
 * box neither closes itself nor acts on the answer; both are up to the delegate.
 */
#include "src/ride/CustomAddressAlertview.h"

#include "platform/base/Bind.h"
#include "platform/ui/Screen.h"
#include "src/common/Theme.h"

CustomAddressAlertview::CustomAddressAlertview(ui::Rect frame) : ui::View(frame) {}

// Creates the parts as well as the view. A box made with the constructor alone has null labels,
// which sendBeginAddress would dereference.
std::shared_ptr<CustomAddressAlertview> CustomAddressAlertview::initWithFrame(ui::Rect frame) {
    auto box = std::make_shared<CustomAddressAlertview>(frame);
    box->build();
    return box;
}

void CustomAddressAlertview::build() {
    // Sized from the screen, not from the given frame: on a 375 by 667 screen the box is 275 wide
    // and about 222 high, with its top at about 207.
    const double S = ui::Screen::width(), SH = ui::Screen::height();
    customView = ui::View::create({50, SH / 3 - 15, S - 100, SH / 3});
    customView->setBackgroundColor(ui::Color::white());
    customView->layer().cornerRadius = 5;
    customView->setClipsToBounds(true);
    addSubview(customView);
    const double boxWidth = customView->bounds().width();
    const double boxHeight = customView->bounds().height();

    lblTitle = ui::Label::create({0, 0, boxWidth, 40});
    lblTitle->setTextAlignment(ui::TextAlignment::Center);
    lblTitle->setFont(ui::Font::boldSystem(16));
    lblTitle->setText("是否确认发布打车");
    customView->addSubview(lblTitle);

    beginAddress = CustomButton::create({20, 60, 70, 20}, 1);
    beginAddress->setImageAndTitle(ui::Image::named("begin.png"), "起点:");
    customView->addSubview(beginAddress);
    endAddress = CustomButton::create({20, 110, 70, 20}, 1);
    endAddress->setImageAndTitle(ui::Image::named("end.png"), "终点:");
    customView->addSubview(endAddress);

    // Starts where the 70-point caption at 20 ends and leaves 20 points free on the right: 165
    // wide in a box of 275.
    beginllbl = ui::Label::create({90, 60, boxWidth - 110, 20});
    beginllbl->setFont(ui::Font::boldSystem(14));
    customView->addSubview(beginllbl);
    endLbl = ui::Label::create({90, 110, boxWidth - 110, 20});
    endLbl->setFont(ui::Font::boldSystem(14));
    customView->addSubview(endLbl);

    // Lies in the one-point gap above the 40-point buttons. It is as wide as the screen, and the
    // box's clipping cuts it to size.
    sepView = ui::View::create({0, boxHeight - 41, S, 0.5});
    sepView->setBackgroundColor(Theme::backgroundGrey());
    customView->addSubview(sepView);

    const char* titles[] = {"取消", "确定"};
    for (int i = 0; i < 2; ++i) {
        // Each button takes half the box: with a width of 275 they start at 0 and 137.5.
        auto button = ui::Button::create(ui::Button::Type::Custom,
                                         {i * boxWidth / 2, boxHeight - 40, boxWidth / 2, 40});
        button->setTitle(titles[i]);
        button->setTitleColor(ui::Color::rgb(0.247, 0.655, 0.941));
        button->setTag(kButtonTagBase + i);
        button->addTarget(ui::Control::Event::TouchUpInside,
                          base::bindWeak(this, &CustomAddressAlertview::clickButton));
        customView->addSubview(button);
    }
}

void CustomAddressAlertview::sendBeginAddress(const std::string& begin, const std::string& end) {
    beginllbl->setText(begin);
    endLbl->setText(end);
}

void CustomAddressAlertview::clickButton(ui::View& sender) {
    // Taking the base off the tag gives the index, so 2000001 is reported as 1. Without a living
    // delegate the tap does nothing.
    if (auto d = delegate.lock())
        d->customAlertDidSelectRowAtIndex(*this, sender.tag() - kButtonTagBase);
}
