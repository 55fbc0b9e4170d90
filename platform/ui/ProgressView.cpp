/*
 * Draws progress as the width of one subview: at 0.25 a bar 200 wide is filled to 50. The fraction
 * is stored, so layoutSubviews can work out the width again when the bounds change.
 */
#include "platform/ui/ProgressView.h"

#include <algorithm>

#include "platform/ui/Animation.h"

namespace ui {

ProgressView::ProgressView(Rect frame) : View(frame), fill_(View::create()) {
    setBackgroundColor(Color::gray(0.72));
    fill_->setBackgroundColor(tint_);
    fill_->setUserInteractionEnabled(false);
    addSubview(fill_);
    fill_->setFrame({0, 0, 0, frame.height()});
}

void ProgressView::setProgressTintColor(const Color& c) {
    tint_ = c;
    fill_->setBackgroundColor(c);
}

void ProgressView::setProgress(double p, bool animated) {
    progress_ = std::clamp(p, 0.0, 1.0);
    const Rect target{0, 0, bounds().width() * progress_, bounds().height()};
    if (animated) {
        Animation::animate(0.25, [&] { fill_->setFrame(target); });
    } else {
        // Keeps the change immediate even when the caller is inside an animation block of its own.
        Animation::performWithoutAnimation([&] { fill_->setFrame(target); });
    }
}

void ProgressView::layoutSubviews() {
    View::layoutSubviews();
    fill_->setFrame({0, 0, bounds().width() * progress_, bounds().height()});
}

}  // namespace ui
