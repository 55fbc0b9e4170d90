/*
 * Builds a dark box with a spinner and a label, and runs the fades that show and hide it. show and
 * hide flip one flag that the end of a fade reads again, so the later call decides whether the
 * overlay goes away. Both first stop the timer of a delayed hide. Text, mode, margin and offset
 * mark the layout as stale, and layoutSubviews sizes the box from them.
 */
#include "platform/ui/ProgressHUD.h"

#include <algorithm>

#include "platform/ui/Animation.h"
#include "platform/ui/TextMeasurer.h"

namespace ui {

ProgressHUD::ProgressHUD(Rect frame)
    : View(frame),
      box_(View::create()),
      label_(Label::create()),
      spinner_(View::create({0, 0, 37, 37})) {
    setBackgroundColor(std::nullopt);
    box_->setBackgroundColor(Color::black().withAlpha(0.8));
    box_->layer().cornerRadius = 10;
    label_->setTextColor(Color::white());
    label_->setFont(Font::boldSystem(16));
    label_->setTextAlignment(TextAlignment::Center);
    spinner_->layer().cornerRadius = 18.5;
    spinner_->layer().borderWidth = 3;
    spinner_->layer().borderColor = Color::white();
    addSubview(box_);
    box_->addSubview(spinner_);
    box_->addSubview(label_);
    setHidden(true);
}

std::shared_ptr<ProgressHUD> ProgressHUD::forView(const std::shared_ptr<View>& view) {
    // Uses bounds, not frame, because the overlay is placed in the view's own coordinates; a null
    // view gives an empty rectangle.
    auto hud = std::make_shared<ProgressHUD>(view ? view->bounds() : Rect{});
    return hud;
}

void ProgressHUD::setMode(Mode m) {
    mode_ = m;
    spinner_->setHidden(m == Mode::Text);
    setNeedsLayout();
}

void ProgressHUD::setLabelText(const std::string& text) {
    label_->setText(text);
    setNeedsLayout();
}

void ProgressHUD::setMargin(double m) {
    margin_ = m;
    setNeedsLayout();
}

void ProgressHUD::setYOffset(double y) {
    yOffset_ = y;
    setNeedsLayout();
}

void ProgressHUD::show(bool animated) {
    hideTimer_.stop();
    showing_ = true;
    setHidden(false);
    if (mode_ == Mode::Indeterminate) spinner_->startRepeatingRotation(1.0);
    if (animated) {
        // Sets the start of the fade at once, so that the next line runs from 0 to 1.
        Animation::performWithoutAnimation([&] { setAlpha(0); });
        Animation::animate(kFadeDuration, [&] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void ProgressHUD::hide(bool animated) {
    hideTimer_.stop();
    if (!showing_) return;
    showing_ = false;
    if (!animated) return finishHide();
    std::weak_ptr<View> weak = weak_from_this();
    Animation::animate(
        kFadeDuration, [&] { setAlpha(0.02); },
        [weak](bool) {
            auto hud = std::static_pointer_cast<ProgressHUD>(weak.lock());
            // A show during the fade sets the flag again, and the overlay then stays.
            if (hud && !hud->showing_) hud->finishHide();
        });
}

void ProgressHUD::hide(bool animated, double afterDelay) {
    std::weak_ptr<View> weak = weak_from_this();
    hideTimer_.startOneShot(afterDelay, [weak, animated] {
        if (auto hud = std::static_pointer_cast<ProgressHUD>(weak.lock())) hud->hide(animated);
    });
}

void ProgressHUD::finishHide() {
    // Removal may drop the last owner, so this reference keeps the object alive until the function
    // returns.
    auto keep = weak_from_this().lock();
    setHidden(true);
    spinner_->stopRepeatingRotation();
    if (removeOnHide_) removeFromSuperview();
}

void ProgressHUD::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    // Two margins pad the text inside the box and two stay free outside it: 320 wide with margin
    // 20 gives 240 for the text and a box of at most 280.
    const double maxText = std::max(0.0, b.width() - 4 * margin_);
    const Size text = label_->text().empty() ? Size{}
                                             : TextMeasurer::current().measure(
                                                   label_->text(), label_->font(), maxText, 0);
    const bool spin = mode_ == Mode::Indeterminate;
    const double w = std::max(text.width, spin ? spinner_->frame().width() : 0.0) + 2 * margin_;
    // The gap of 4 counts only when both parts are there: text 20 high gives 20 + 37 + 4 + 40 =
    // 101, no text gives 77.
    const double h = text.height +
                     (spin ? spinner_->frame().height() + (text.height > 0 ? 4 : 0) : 0) +
                     2 * margin_;
    // The box's centre sits at the view's centre moved down by yOffset.
    box_->setFrame({(b.width() - w) / 2, b.height() / 2 + yOffset_ - h / 2, w, h});
    double y = margin_;
    if (spin) {
        spinner_->setFrame({(w - spinner_->frame().width()) / 2, y, spinner_->frame().width(),
                            spinner_->frame().height()});
        y += spinner_->frame().height() + 4;
    }
    label_->setFrame({(w - text.width) / 2, y, text.width, text.height});
    label_->setNumberOfLines(0);
}

}  // namespace ui
