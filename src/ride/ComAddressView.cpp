/*
 * Lays out three address buttons and a close button, and turns each tap into a code for the
 * delegate, directly or after a question. clickButton remembers the tapped button and picks the
 * question; the two alert callbacks then read the answer. The tags link these steps, because they
 * tell the buttons apart, tell the alerts apart and serve as the reported codes.
 */
#include "src/ride/ComAddressView.h"

#include "platform/base/Bind.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "src/model/OrderStateDefault.h"
#include "src/ride/PassengerAddress.h"

ComAddressView::ComAddressView(ui::Rect frame) : ui::View(frame) {}

// build() binds the taps weakly to the panel, which no shared_ptr owns until make_shared has
// returned, so it can't run in the constructor.
std::shared_ptr<ComAddressView> ComAddressView::initWithFrame(ui::Rect frame) {
    auto panel = std::make_shared<ComAddressView>(frame);
    panel->build();
    return panel;
}

void ComAddressView::build() {
    const double W = frame().width(), H = frame().height();
    const auto act = base::bindWeak(this, &ComAddressView::clickButton);

    auto close = ui::Button::create(ui::Button::Type::Custom, {10, H, 40, 40});
    close->setImage(ui::Image::named("no.png"));
    close->setTag(kCloseTag);
    close->addTarget(ui::Control::Event::TouchUpInside, act);
    addSubview(close);

    const char* icons[] = {"icon_home_big.png", "icon_work_big.png", "icon_other_big.png"};
    const char* titles[] = {"回家", "上班", "常用"};
    // Three columns of 90 points, centred as a block of 270. With W = 320 the labels start at 25,
    // 115 and 205, and each 70-point button sits 10 points further in, centred over its label.
    for (int i = 0; i < 3; ++i) {
        auto button =
            ui::Button::create(ui::Button::Type::Custom,
                               {i * 90 + (W - 270) / 2 + 10, H / 2 - ((W - 100) / 3 - 10), 70, 70});
        // Green for an address that has any text, even the unset marker.
        const bool stored = !PassengerAddress::of(i).text.empty();
        button->setBackgroundImage(
            ui::Image::named(stored ? "bgaddressgreenbtn.png" : "bgaddressbtn.png"));
        button->setImage(ui::Image::named(icons[i]));
        button->setImageEdgeInsets({10, 10, 10, 10});
        button->setTag(kAddressTagBase + i);
        button->addTarget(ui::Control::Event::TouchUpInside, act);
        addSubview(button);

        auto label =
            ui::Label::create({i * 90 + (W - 270) / 2, button->frame().maxY() + 15, 90, 20});
        label->setText(titles[i]);
        label->setTextColor(ui::Color::gray(0.5));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFont(ui::Font::system(16));
        addSubview(label);
    }
}

void ComAddressView::clickButton(ui::Button& sender) {
    // Kept because the confirmation box answers later and reports only its own index; the address
    // code is then read from this button.
    Clickbutton = base::sharedFrom(&sender);
    const int kind = sender.tag() - kAddressTagBase;
    // The address tags 10 to 12 give 0 to 2. The close tag 20 gives 10, so it goes straight to the
    // delegate, even while an order is unpaid.
    if (kind < 0 || kind > 2) {
        if (auto d = delegate.lock()) d->ClickSettingAddressButtonAction(sender.tag());
        return;
    }
    const PassengerAddress address = PassengerAddress::of(kind);
    auto me = base::sharedFrom(this);
    // Tested before the address, so an unpaid order takes precedence whether or not the address is
    // set.
    if (OrderStateDefault::isFinishOrder()) {
        auto alert =
            ui::AlertView::create("您当前有未付款订单，请点击完成付款", "", me, "取消", {"确定"});
        alert->setTag(kUnpaidAlertTag);
        alert->show();
        return;
    }
    if (address.isSet()) {
        cusAlertView = CustomAddressAlertview::initWithFrame(ui::Screen::bounds());
        cusAlertView->setBackgroundColor(ui::Color::black().withAlpha(0.4));
        cusAlertView->delegate = me;
        cusAlertView->sendBeginAddress(beginAddress, address.text);
        addSubview(cusAlertView);
        return;
    }
    auto alert =
        ui::AlertView::create("提示", "该默认地址没有设置 是否前去设置", me, "取消", {"确定"});
    alert->setTag(kUnsetAlertTag);
    alert->show();
}

void ComAddressView::customAlertDidSelectRowAtIndex(CustomAddressAlertview& alert, int index) {
    if (index == 1) {
        // Reports 10, 11 or 12 from the remembered button. The box is taken down here only for the
        // other answer.
        if (auto d = delegate.lock(); d && Clickbutton)
            d->ClickSettingAddressButtonAction(Clickbutton->tag());
        return;
    }
    alert.removeFromSuperview();
    // Released only if the member still holds this box, so that an answer from an earlier box does
    // not drop a newer one.
    if (cusAlertView.get() == &alert) cusAlertView.reset();
}

void ComAddressView::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
    if (alertView.tag() == kUnsetAlertTag) {
        if (buttonIndex != 1) return;
        if (auto d = delegate.lock()) d->ClickSettingAddressButtonAction(kSetUpCode);
        return;
    }
    // The unpaid-order alert passes on both answers, unlike the one above, whose "取消" ends here.
    if (auto d = delegate.lock()) d->comAddressViewClickAlertViewButtonTag(*this, buttonIndex);
}
