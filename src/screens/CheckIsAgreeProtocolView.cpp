/*
 * Builds the agreement line from a tick box and two labels, and turns each tap on the box into a
 * call on the delegate. The button's selected flag is the only record of the choice here, and the
 * picture does not follow it by itself, so the two are changed together.
 */
#include "src/screens/CheckIsAgreeProtocolView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

CheckIsAgreeProtocolView::CheckIsAgreeProtocolView(ui::Rect frame) : ui::View(frame) {}

// The constructor alone leaves btn, lbl and lblLink null; they exist only once build has run.
std::shared_ptr<CheckIsAgreeProtocolView> CheckIsAgreeProtocolView::create(ui::Rect frame) {
    auto view = std::make_shared<CheckIsAgreeProtocolView>(frame);
    view->build();
    return view;
}

void CheckIsAgreeProtocolView::build() {
    btn = ui::Button::create(ui::Button::Type::Custom, {0, 0, 25, 25});
    btn->setImage(ui::Image::named("check_on.png"));
    // This starting tick is not reported, so a delegate must begin with true on its own side.
    btn->setSelected(true);
    btn->addTarget(ui::Control::Event::TouchUpInside, this, &CheckIsAgreeProtocolView::boxTapped);
    addSubview(btn);

    lbl = ui::Label::create({25, 0, 80, 25});
    lbl->setTextColor(ui::Color::grayColor());
    lbl->setFont(ui::Font::system(14));
    lbl->setText("阅读并同意");
    addSubview(lbl);

    lblLink = ui::Label::create({105, 0, frame().width() - 105, 25});
    lblLink->setTextColor(ui::Color::rgb255(0, 160, 209));
    lblLink->setFont(ui::Font::system(14));
    lblLink->setText("软件许可和及服务协议");
    lblLink->setUserInteractionEnabled(false);
    addSubview(lblLink);
}

void CheckIsAgreeProtocolView::boxTapped() {
    btn->setSelected(!btn->isSelected());
    btn->setImage(ui::Image::named(btn->isSelected() ? "check_on.png" : "check_off.png"));
    // The delegate is held weakly: once it is gone, a tap still flips the box but tells nobody.
    if (auto target = delegate.lock()) target->isSelected(btn->isSelected());
}
