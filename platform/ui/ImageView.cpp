/*
 * Works out which picture the view shows at a given moment. No frame counter advances:
 * startAnimating stores a start time, and isAnimating, currentFrameIndex and displayedImage derive
 * the rest from Animation::now() on each call. A negative start time means stopped. Once a finite
 * repeat count runs out, the still image comes back without a call to stopAnimating.
 */
#include "platform/ui/ImageView.h"

#include <cmath>

#include "platform/ui/Animation.h"

namespace ui {

ImageView::ImageView(Rect frame) : View(frame) {
    userInteractionEnabled_ = false;
}

ImageView::ImageView(ImagePtr image) : View(Rect{}), image_(std::move(image)) {
    userInteractionEnabled_ = false;
    if (image_) setFrame({{0, 0}, image_->size()});
}

void ImageView::setImage(ImagePtr image) {
    if (image == image_) return;
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool h) {
    if (h == highlighted_) return;
    highlighted_ = h;
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<ImagePtr> frames) {
    frames_ = std::move(frames);
    // With nulls removed, a valid frame index leads to a real picture. A running animation keeps
    // its start time unless no frame is left.
    std::erase(frames_, nullptr);
    if (frames_.empty()) animationStart_ = -1;
}

double ImageView::animationDuration() const {
    return duration_ > 0 ? duration_ : static_cast<double>(frames_.size()) / 30.0;
}

void ImageView::startAnimating() {
    if (frames_.empty()) return;
    animationStart_ = Animation::now();
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    animationStart_ = -1;
    setNeedsDisplay();
}

bool ImageView::isAnimating() const {
    if (animationStart_ < 0 || frames_.empty()) return false;
    if (repeatCount_ <= 0) return true;
    return Animation::now() - animationStart_ < animationDuration() * repeatCount_;
}

int ImageView::currentFrameIndex() const {
    if (!isAnimating()) return -1;
    const double d = animationDuration();
    if (d <= 0) return 0;
    const double cycles = (Animation::now() - animationStart_) / d;
    // The fraction of the current cycle picks the frame: 4 frames over 2 s, 2.5 s after the start,
    // give 1.25 cycles, 0.25 within, so frame 1.
    const double within = cycles - std::floor(cycles);
    const int n = static_cast<int>(frames_.size());
    return std::min(n - 1, static_cast<int>(within * n));
}

ImagePtr ImageView::displayedImage() const {
    const int i = currentFrameIndex();
    if (i >= 0) return frames_[static_cast<std::size_t>(i)];
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

Size ImageView::sizeThatFits(Size) const {
    return image_ ? image_->size() : Size{0, 0};
}

Size ImageView::intrinsicContentSize() const {
    return image_ ? image_->size() : Size{-1, -1};
}

}  // namespace ui
