#pragma once

#include <QRegion>
#include <QTransform>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "platform/ui/Color.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

namespace host {

class ViewPainter;

// What each view of the last painted frame looked like, to find the pixels a new frame must
// paint again: those of views that changed (their stamp), moved, turned, scaled, faded or were
// tinted (by an animation, or with their superviews), came, went or changed places with their
// siblings. Animations are read as they show at the moment compared. Anything else in the
// frame is left as it is: a view taken off and put back where it was (as a map does with its
// markers) costs nothing.
class FrameDamage {
  public:
    explicit FrameDamage(ViewPainter& painter) : painter_(painter) {}

    // The pixels (at `scale` pixels a point, `root`'s frame at the origin) where the tree now
    // differs from what was last kept. `keep` makes the tree as it is now the one compared with
    // next time (after it is painted).
    QRegion compare(ui::View& root, double scale, bool keep);
    // Forgets the last frame: the next comparison finds everything changed.
    void forget() { shown_.clear(); }

  private:
    // A view as last shown: its own drawing's place in pixels and what it took from its
    // superviews and its layer.
    struct Shown {
        std::uint64_t stamp = 0;
        // Where it is painted among the others: its superview, and the sibling painted before.
        const ui::View* superview = nullptr;
        const ui::View* below = nullptr;
        QTransform toPixels;
        double opacity = 1;
        ui::Color tint;
        // What animations change without a stamp: the background colour as shown now, and the
        // frame an image view's animation is at.
        std::optional<ui::Color> background;
        const void* picture = nullptr;
        QRect area;  // its own drawing, clipped, with a margin for smoothed edges
        ui::Layer layer;
        ui::ContentMode contentMode = ui::ContentMode::ScaleToFill;
        bool operator==(const Shown&) const = default;
    };
    using Frame = std::unordered_map<const ui::View*, Shown>;

    void collect(ui::View& view, const ui::View* below, const QTransform& toPixels, double opacity,
                 const QRectF& clip, bool atFrameOrigin, Frame& into);

    ViewPainter& painter_;
    Frame shown_;
};

}  // namespace host
