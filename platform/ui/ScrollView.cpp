/*
 * Scrolls by moving the origin of the bounds, so the subviews keep their frames. Touch moves and
 * dragBy turn a finger's movement into a target, hold still an axis whose content fits, clamp the
 * result and pass it to setContentOffset, which tells the delegate. With paging, the end of a
 * touch goes through dragBy to settle on a page.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Animation.h"

namespace ui {

ScrollView::ScrollView(Rect frame) : View(frame) {
    setClipsToBounds(true);
}

void ScrollView::setContentSize(Size s) {
    contentSize_ = s;
    setNeedsLayout();
}

Point ScrollView::maxContentOffset() const {
    // The max keeps the upper limit from falling below the lower one, which std::clamp requires:
    // without insets, content 300 in a view 375 wide gives 0, not -75; content 1000 gives 625.
    return {std::max(-inset_.left, contentSize_.width + inset_.right - frame().width()),
            std::max(-inset_.top, contentSize_.height + inset_.bottom - frame().height())};
}

Point ScrollView::clamp(Point p) const {
    const Point mx = maxContentOffset();
    return {std::clamp(p.x, -inset_.left, mx.x), std::clamp(p.y, -inset_.top, mx.y)};
}

void ScrollView::didScroll() {
    if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point p, bool animated) {
    if (p == contentOffset()) return;
    setBounds({p, frame().size});
    setNeedsLayout();
    didScroll();
    // The offset has already jumped; the empty animation only times the callback at its end.
    if (animated) {
        std::weak_ptr<View> weak = weak_from_this();
        Animation::animate(
            0.3, [] {},
            [weak](bool) {
                auto s = std::static_pointer_cast<ScrollView>(weak.lock());
                if (!s) return;
                if (auto d = s->delegate_.lock()) d->scrollViewDidEndScrollingAnimation(*s);
            });
    }
}

void ScrollView::dragBy(Point fingerDelta) {
    if (!scrollEnabled_) return;
    // Keeps the view alive if a delegate callback lets go of its last owner.
    auto keep = weak_from_this().lock();
    auto d = delegate_.lock();
    if (d) d->scrollViewWillBeginDragging(*this);
    Point target{contentOffset().x - fingerDelta.x, contentOffset().y - fingerDelta.y};
    // Content no wider than the view moves only vertically, and the other way round.
    if (contentSize_.width <= frame().width()) target.x = contentOffset().x;
    if (contentSize_.height <= frame().height()) target.y = contentOffset().y;
    setContentOffset(clamp(target));
    if (d) d->scrollViewDidEndDragging(*this, paging_);
    if (paging_) {
        const double w = frame().width(), h = frame().height();
        Point page = contentOffset();
        // Nearest page: offset 500 at width 320 is 1.56 pages, which rounds to 2 and gives 640.
        if (w > 0) page.x = std::round(page.x / w) * w;
        if (h > 0) page.y = std::round(page.y / h) * h;
        setContentOffset(clamp(page));
        if (d) d->scrollViewDidEndDecelerating(*this);
    }
}

void ScrollView::touchesBegan(const std::vector<Touch>&) {
    dragging_ = true;
}

void ScrollView::touchesMoved(const std::vector<Touch>& touches) {
    if (!dragging_ || touches.empty() || !scrollEnabled_) return;
    const Touch& t = touches.front();
    Point target{contentOffset().x - (t.windowLocation.x - t.previousWindowLocation.x),
                 contentOffset().y - (t.windowLocation.y - t.previousWindowLocation.y)};
    if (contentSize_.width <= frame().width()) target.x = contentOffset().x;
    if (contentSize_.height <= frame().height()) target.y = contentOffset().y;
    setContentOffset(clamp(target));
}

void ScrollView::touchesEnded(const std::vector<Touch>& touches) {
    if (!dragging_) return;
    dragging_ = false;
    // A zero movement is passed for the sake of the page settling in dragBy and the delegate calls
    // around it.
    if (paging_ && !touches.empty()) dragBy({0, 0});
}

}  // namespace ui
