/*
 * Runs a loading animation in the middle of a clear view and takes both away on dismissal.
 */
#include "src/screens/KWBBackLoadView.h"

KWBBackLoadView::KWBBackLoadView(ui::Rect frame)
    : ui::View(frame), loadView_(KWBLoadingView::create(0)) {
    setBackgroundColor(std::nullopt);
    addSubview(loadView_);
    loadView_->setCenter({frame.width() / 2, frame.height() / 2});
    loadView_->startAnimating();
}

// A resize moves the middle, so the animation is centred again from the current bounds at each
// layout.
void KWBBackLoadView::layoutSubviews() {
    ui::View::layoutSubviews();
    loadView_->setCenter({bounds().width() / 2, bounds().height() / 2});
}

void KWBBackLoadView::dismiss() {
    loadView_->stopAnimating();
    loadView_->removeFromSuperview();
    removeFromSuperview();
}
