#include "host/FrameDamage.h"

#include <algorithm>

#include "host/ViewPainter.h"
#include "platform/ui/ImageView.h"

namespace host {

namespace {
// Smoothed edges and rounding reach a pixel or two past a view's exact box.
constexpr int kEdgePixels = 2;
}  // namespace

QRegion FrameDamage::compare(ui::View& root, double scale, bool keep) {
    Frame now;
    now.reserve(shown_.size() + 16);
    const ui::Rect frame = root.presentationFrame();
    const QRectF picture(0, 0, frame.width() * scale, frame.height() * scale);
    collect(root, nullptr, QTransform::fromScale(scale, scale), 1, picture, true, now);

    std::vector<QRect> areas;
    for (const auto& [view, shown] : now) {
        auto before = shown_.find(view);
        if (before == shown_.end()) {
            areas.push_back(shown.area);
        } else if (!(before->second == shown)) {
            areas.push_back(before->second.area);
            areas.push_back(shown.area);
        }
    }
    for (const auto& [view, shown] : shown_)
        if (!now.contains(view)) areas.push_back(shown.area);
    if (keep) shown_ = std::move(now);
    QRegion damage;
    for (const QRect& box : ViewPainter::joinNear(std::move(areas))) damage += box;
    return damage;
}

void FrameDamage::collect(ui::View& view, const ui::View* below, const QTransform& toPixels,
                          double opacity, const QRectF& clip, bool atFrameOrigin, Frame& into) {
    if (view.isHidden()) return;
    const double alpha = view.presentationAlpha();
    if (alpha <= 0.001) return;
    const QTransform placed = ViewPainter::placement(view, atFrameOrigin) * toPixels;
    opacity *= std::min(1.0, alpha);

    Shown& shown = into[&view];
    shown.stamp = view.changeStamp();
    shown.superview = view.superview().get();
    shown.below = below;
    shown.toPixels = placed;
    shown.opacity = opacity;
    shown.tint = view.tintColor();
    shown.background = view.presentationBackgroundColor();
    if (auto* image = dynamic_cast<ui::ImageView*>(&view))
        shown.picture = image->displayedImage().get();
    shown.layer = view.layer();
    shown.contentMode = view.contentMode();
    const QRectF area = placed.mapRect(painter_.ownExtent(view)).intersected(clip);
    if (!area.isEmpty())
        shown.area =
            area.toAlignedRect().adjusted(-kEdgePixels, -kEdgePixels, kEdgePixels, kEdgePixels);

    const ui::Rect frame = view.presentationFrame();
    QRectF inner = clip;
    if (view.clipsToBounds())
        inner = inner.intersected(placed.mapRect(QRectF(0, 0, frame.width(), frame.height())));
    // Subviews sit in the bounds' coordinates: the bounds' origin is the scroll offset.
    const ui::Rect bounds = view.bounds();
    const QTransform content = QTransform::fromTranslate(-bounds.x(), -bounds.y()) * placed;
    const auto subviews = view.subviews();
    const ui::View* previous = nullptr;
    for (const auto& subview : subviews) {
        collect(*subview, previous, content, opacity, inner, false, into);
        previous = subview.get();
    }
}

}  // namespace host
