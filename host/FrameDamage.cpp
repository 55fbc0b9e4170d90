#include "host/FrameDamage.h"

#include <algorithm>

#include "platform/ui/ImageView.h"

namespace host {

namespace {
// Smoothed edges and rounding reach a pixel or two past a view's exact box.
constexpr int kEdgePixels = 2;
}  // namespace

QRegion FrameDamage::compare(ui::View& root, double scale) {
    const ui::Rect frame = root.presentationFrame();
    const bool still = &root == root_ && scale == scale_ && frame == rootFrame_ &&
                       ui::View::changeCounter() == counter_;
    if (!still || !compareAnimated()) {
        now_.clear();
        nowSubtrees_.clear();
        nowAnimated_.clear();
        animating_ = false;
        insideAnimated_ = false;
        unseenAnimating_ = false;
        const QRectF picture(0, 0, frame.width() * scale, frame.height() * scale);
        collect(root, nullptr, kNone, QTransform::fromScale(scale, scale), 1, picture, true);

        areas_.clear();
        changedAreas(shown_, now_);
        std::swap(shown_, now_);
        std::swap(subtrees_, nowSubtrees_);
        std::swap(animated_, nowAnimated_);
        root_ = &root;
        scale_ = scale;
        rootFrame_ = frame;
    }
    // Read after the comparison: what a view's drawing, remade while compared, changed is in it.
    counter_ = ui::View::changeCounter();
    QRegion damage;
    for (const QRect& box : ViewPainter::joinNear(areas_)) damage += box;
    return damage;
}

void FrameDamage::changedAreas(const Frame& before, const Frame& now) {
    // The same views in the same order (every beat of an animation): compared place by place.
    const bool sameViews =
        before.size() == now.size() &&
        std::equal(before.begin(), before.end(), now.begin(),
                   [](const Shown& a, const Shown& b) { return a.view == b.view; });
    if (sameViews) {
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!(before[i].look == now[i].look)) {
                areas_.push_back(before[i].look.area);
                areas_.push_back(now[i].look.area);
            }
        return;
    }
    byView_.clear();
    for (std::size_t i = 0; i < before.size(); ++i) byView_.emplace_back(before[i].view, i);
    std::sort(byView_.begin(), byView_.end());
    matched_.assign(before.size(), false);
    for (const Shown& shown : now) {
        auto it = std::lower_bound(byView_.begin(), byView_.end(),
                                   std::pair<const ui::View*, std::size_t>(shown.view, 0));
        if (it == byView_.end() || it->first != shown.view) {
            areas_.push_back(shown.look.area);
            continue;
        }
        matched_[it->second] = true;
        const Look& was = before[it->second].look;
        if (!(was == shown.look)) {
            areas_.push_back(was.area);
            areas_.push_back(shown.look.area);
        }
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!matched_[i]) areas_.push_back(before[i].look.area);
}

bool FrameDamage::compareAnimated() {
    if (unseenAnimating_) return false;
    // Each animated subtree is compared anew into the lists' ends, then checked against its
    // place: nothing is kept unless every one still holds the same views.
    now_.clear();
    nowSubtrees_.clear();
    nowAnimated_.clear();
    animating_ = false;
    for (const std::size_t at : animated_) {
        const Shown& was = shown_[at];
        const std::size_t first = now_.size();
        insideAnimated_ = false;
        collect(*was.view, was.look.below, was.superview, was.inherited, was.inheritedOpacity,
                was.clip, was.atFrameOrigin);
        const std::size_t count = now_.size() - first;
        if (count != subtrees_[at].end - at) return false;
        for (std::size_t i = 0; i < count; ++i)
            if (now_[first + i].view != shown_[at + i].view) return false;
    }
    areas_.clear();
    std::size_t next = 0;
    for (const std::size_t at : animated_) {
        const std::size_t count = subtrees_[at].end - at;
        for (std::size_t i = 0; i < count; ++i, ++next) {
            Shown& shown = shown_[at + i];
            Shown& now = now_[next];
            if (!(shown.look == now.look)) {
                areas_.push_back(shown.look.area);
                areas_.push_back(now.look.area);
            }
            // Places within the subtree were counted from the end of the lists.
            const std::size_t offset = at - (next - i);
            now.superview = i == 0 ? shown.superview : now.superview + offset;
            shown = std::move(now);
            ViewPainter::Subtree& subtree = subtrees_[at + i];
            subtree.box = nowSubtrees_[next].box;
            subtree.end = nowSubtrees_[next].end + offset;
        }
        // The superviews' boxes take in where the subtree draws now.
        for (std::size_t up = shown_[at].superview; up != kNone; up = shown_[up].superview)
            subtrees_[up].box |= subtrees_[at].box;
    }
    return true;
}

void FrameDamage::collect(ui::View& view, const ui::View* below, std::size_t superview,
                          const QTransform& toPixels, double opacity, const QRectF& clip,
                          bool atFrameOrigin) {
    if (view.isHidden()) return;
    const double alpha = view.presentationAlpha();
    if (alpha <= 0.001) {
        // Not seen yet, but fading in (a toast: shown at alpha 1, animated from 0): the tree is
        // compared again at the next beat, when it shows. Having no place in the list, it is
        // found only by a comparison of the whole tree (or of an animated subtree holding it). A
        // view left transparent is not waited for, whatever else of it animates (a spinner
        // turning for good).
        if (view.alpha() > 0.001 && view.isAnimating()) {
            animating_ = true;
            if (!insideAnimated_) unseenAnimating_ = true;
        }
        return;
    }
    const QTransform placed = ViewPainter::placement(view, atFrameOrigin) * toPixels;
    const double inheritedOpacity = opacity;
    opacity *= std::min(1.0, alpha);

    const std::size_t index = now_.size();
    ++viewsCompared_;
    now_.push_back({&view, {}, superview, toPixels, inheritedOpacity, clip, atFrameOrigin});
    Look& look = now_.back().look;
    look.stamp = view.changeStamp();
    look.superview = view.superview().get();
    look.below = below;
    look.toPixels = placed;
    look.opacity = opacity;
    look.tint = view.tintColor();
    look.background = view.presentationBackgroundColor();
    auto* image = dynamic_cast<ui::ImageView*>(&view);
    if (image) look.picture = image->displayedImage().get();
    look.layer = view.layer();
    look.contentMode = view.contentMode();
    const QRectF area = placed.mapRect(painter_.ownExtent(view)).intersected(clip);
    if (!area.isEmpty())
        look.area =
            area.toAlignedRect().adjusted(-kEdgePixels, -kEdgePixels, kEdgePixels, kEdgePixels);
    const bool animates =
        view.isAnimating() || view.hasRepeatingRotation() || (image && image->isAnimating());
    animating_ = animating_ || animates;
    const bool outerAnimated = animates && !insideAnimated_;
    if (outerAnimated) {
        nowAnimated_.push_back(index);
        insideAnimated_ = true;
    }
    nowSubtrees_.push_back({&view, look.area, 0});
    const QRect own = look.area;  // `look` moves as the list grows

    const ui::Rect frame = view.presentationFrame();
    QRectF inner = clip;
    if (view.clipsToBounds())
        inner = inner.intersected(placed.mapRect(QRectF(0, 0, frame.width(), frame.height())));
    // Subviews sit in the bounds' coordinates: the bounds' origin is the scroll offset.
    const ui::Rect bounds = view.bounds();
    const QTransform content = QTransform::fromTranslate(-bounds.x(), -bounds.y()) * placed;
    const ui::View* previous = nullptr;
    QRect subtree = own;
    // By index, each subview held: safe even if a view's drawing, made while it is compared,
    // changed the list.
    const auto& subviews = view.subviews();
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        const auto subview = subviews[i];
        const std::size_t first = nowSubtrees_.size();
        collect(*subview, previous, index, content, opacity, inner, false);
        if (nowSubtrees_.size() > first) subtree |= nowSubtrees_[first].box;
        previous = subview.get();
    }
    nowSubtrees_[index].box = subtree;
    nowSubtrees_[index].end = nowSubtrees_.size();
    if (outerAnimated) insideAnimated_ = false;
}

}  // namespace host
