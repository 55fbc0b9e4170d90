/*
 * Holds a page count and a current page, works out where the dots go and turns taps into page
 * steps. Both setters meet in setCurrentPage, which clamps and asks for a redraw; only a tap sends
 * ValueChanged.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace ui {

PageControl::PageControl(Rect frame) : Control(frame) {
    setBackgroundColor(std::nullopt);
}

void PageControl::setNumberOfPages(int n) {
    pages_ = std::max(0, n);
    // Clamps again: with page 4 current, a cut to 3 pages gives page 2.
    setCurrentPage(current_);
}

void PageControl::setCurrentPage(int p) {
    current_ = pages_ > 0 ? std::clamp(p, 0, pages_ - 1) : 0;
    setNeedsDisplay();
}

std::vector<Rect> PageControl::dotRects() const {
    std::vector<Rect> out;
    if (!showsDots()) return out;
    // Three dots take 3 * 7 + 2 * 9 = 39 points, so in a 100-wide view they start at 30.5.
    const double total = pages_ * kDotSize + (pages_ - 1) * kDotSpacing;
    double x = (bounds().width() - total) / 2;
    const double y = (bounds().height() - kDotSize) / 2;
    for (int i = 0; i < pages_; ++i, x += kDotSize + kDotSpacing)
        out.push_back({x, y, kDotSize, kDotSize});
    return out;
}

void PageControl::touchesEnded(const std::vector<Touch>& touches) {
    Control::touchesEnded(touches);
    if (touches.empty() || !isEnabled() || pages_ == 0) return;
    const Point p = touches.front().locationIn(*this);
    if (!bounds().contains(p)) return;
    const int before = current_;
    setCurrentPage(p.x >= bounds().width() / 2 ? current_ + 1 : current_ - 1);
    // On the first or last page the clamp can cancel the step; then nothing is sent.
    if (current_ != before) sendActions(Event::ValueChanged);
}

}  // namespace ui
