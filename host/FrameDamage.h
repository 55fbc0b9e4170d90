#pragma once

#include <QRegion>
#include <QTransform>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "host/ViewPainter.h"
#include "platform/ui/Color.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

namespace host {

// What each view of the last painted frame looked like, to find the pixels a new frame must
// paint again: those of views that changed (their stamp), moved, turned, scaled, faded or were
// tinted (by an animation, or with their superviews), came, went or changed places with their
// siblings. Animations are read as they show at the moment compared. Anything else in the
// frame is left as it is: a view taken off and put back where it was (as a map does with its
// markers) costs nothing.
//
// A comparison runs at every beat of an animation, so it allocates nothing while the tree keeps
// its views: the frames are lists in painting order, reused, and matched view for view.
class FrameDamage {
  public:
    explicit FrameDamage(ViewPainter& painter) : painter_(painter) {}

    // The pixels (at `scale` pixels a point, `root`'s frame at the origin) where the tree now
    // differs from the last comparison's; the tree as it is now is the one compared next time.
    // When nothing changed since (the views' change counter stayed), only what animated is
    // compared again: the subtrees of the views that animate (a turning ring: one view a beat).
    QRegion compare(ui::View& root, double scale);
    // Forgets the last frame: the next comparison finds everything changed.
    void forget() {
        shown_.clear();
        subtrees_.clear();
        animated_.clear();
        root_ = nullptr;
    }
    // How many views were looked at by the comparisons so far.
    std::uint64_t viewsCompared() const { return viewsCompared_; }
    // Whether anything of the tree last compared animates (moves, turns, fades or cycles its
    // pictures with the clock): it may look different at the next beat without any change.
    bool animating() const { return animating_; }
    // Where each view of the tree last compared draws with its subviews, for a painter to pass
    // over what a repaint does not reach.
    const std::vector<ViewPainter::Subtree>& subtrees() const { return subtrees_; }

  private:
    // A view as last shown: its own drawing's place in pixels and what it took from its
    // superviews and its layer.
    struct Look {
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
        bool operator==(const Look&) const = default;
    };
    // A view as last shown, and what it took from its superview then: enough to compare its
    // subtree again alone.
    struct Shown {
        ui::View* view = nullptr;
        Look look;
        std::size_t superview = kNone;  // its superview's place in the list
        QTransform inherited;           // the superview's content in pixels
        double inheritedOpacity = 1;
        QRectF clip;
        bool atFrameOrigin = false;
    };
    static constexpr std::size_t kNone = ~std::size_t{0};
    using Frame = std::vector<Shown>;

    void collect(ui::View& view, const ui::View* below, std::size_t superview,
                 const QTransform& toPixels, double opacity, const QRectF& clip,
                 bool atFrameOrigin);
    // Compares again only the subtrees of the views that animated, the rest of the tree being
    // as it was; false (and nothing done) when what they hold no longer matches the last frame
    // (a view faded out to nothing): the whole tree is compared then.
    bool compareAnimated();
    // Adds the areas of views that changed, came or went between `before` and `now`.
    void changedAreas(const Frame& before, const Frame& now);

    ViewPainter& painter_;
    Frame shown_, now_;
    std::vector<ViewPainter::Subtree> subtrees_, nowSubtrees_;
    // Reused between comparisons: the boxes found, and the last frame's views by address (only
    // when the tree's views changed).
    std::vector<QRect> areas_;
    std::vector<std::pair<const ui::View*, std::size_t>> byView_;
    std::vector<bool> matched_;
    bool animating_ = false;
    // The last comparison's tree, and the places in the list of the views that animated (not
    // those inside another that did).
    const ui::View* root_ = nullptr;
    double scale_ = 0;
    ui::Rect rootFrame_;
    std::uint64_t counter_ = 0;
    std::vector<std::size_t> animated_, nowAnimated_;
    bool insideAnimated_ = false;
    // A view fading in from nothing, outside the animated subtrees.
    bool unseenAnimating_ = false;
    std::uint64_t viewsCompared_ = 0;
};

}  // namespace host
