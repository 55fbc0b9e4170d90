/*
 * Sizes a box once, from its text, and later removes it in a chain of timed steps. The constructor
 * makes the label before it measures, since the layout also places that label. A caller starts the
 * ending with hide(); the timer leads to dismiss(), the end of its animation to fade(), and the
 * end of that one takes the view out of its superview.
 */
#include "src/common/KWBAlertHUDView.h"

#include "platform/base/Bind.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TextMeasurer.h"

KWBAlertHUDView::KWBAlertHUDView(std::string hint, float maxWidth)
    : ui::View(ui::Rect{}), hint_(std::move(hint)), maxWidth_(maxWidth) {
    setBackgroundColor(ui::Color::black().withAlpha(0.7));
    setUserInteractionEnabled(false);
    layer().cornerRadius = 5;
    setClipsToBounds(true);
    initTextLabel();
    layoutSelf();
}

void KWBAlertHUDView::initTextLabel() {
    textLabel_ = ui::Label::create();
    textLabel_->setText(hint_);
    textLabel_->setFont(ui::Font::boldSystem(15));
    textLabel_->setTextColor(ui::Color::white());
    textLabel_->setTextAlignment(ui::TextAlignment::Center);
    textLabel_->setNumberOfLines(0);
    textLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    addSubview(textLabel_);
}

void KWBAlertHUDView::layoutSelf() {
    const auto& m = ui::TextMeasurer::current();
    // Must be the same font as the label's in initTextLabel, or the measured size would not fit
    // the drawn text.
    const ui::Font font = ui::Font::boldSystem(15);
    const ui::Size one = m.measure(hint_, font);
    // The 20 is a margin of 10 on both sides: with a maximum of 200, a text 100 by 18 gives a box
    // of 120 by 38, and one wider than 180 wraps.
    if (one.width <= maxWidth_ - 20) {
        setFrame({0, 0, one.width + 20, one.height + 20});
        textLabel_->setFrame({10, 10, one.width, one.height});
        return;
    }
    const ui::Size wrapped = m.measure(hint_, font, maxWidth_ - 20);
    setFrame({0, 0, maxWidth_, wrapped.height + 20});
    textLabel_->setFrame({10, 10, wrapped.width, wrapped.height});
}

void KWBAlertHUDView::layoutSubviews() {
    ui::View::layoutSubviews();
    // Worked out at each layout pass from the superview's current bounds; without a superview the
    // centre stays as it is.
    if (auto s = superview()) setCenter({s->bounds().width() / 2, s->bounds().height() / 2});
}

void KWBAlertHUDView::hide() {
    timer_.startOneShot(1.5, this, &KWBAlertHUDView::dismiss);
}

void KWBAlertHUDView::dismiss() {
    ui::Animation::animate(
        0.2, [this] { setTransform(transform().scaled(0.8, 0.8)); },
        base::bindWeak(this, &KWBAlertHUDView::fade));
}

void KWBAlertHUDView::fade() {
    ui::Animation::animate(
        0.5, [this] { setAlpha(0.8); }, base::bindWeak(this, &ui::View::removeFromSuperview));
}
