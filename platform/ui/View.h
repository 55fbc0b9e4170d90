#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Touch.h"

namespace ui {

class Window;
class ViewController;
class ConstraintMaker;
struct ViewAnimationState;
struct ViewConstraints;

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
};

// A rectangle on the screen and the root of every visible thing: a tree of plain objects that a
// test reads back and the host paints. Frames are in the superview's coordinates; the bounds'
// origin is the scroll offset of the content. The transform is applied around the centre when
// painted and does not change the frame or hit testing.
//
// Setters of frame, alpha, transform and background colour called inside Animation::animate()
// keep the new value as the model value at once and let the painter read an in-between
// `presentation...()` value until the animation's time on the run-loop clock is up.
class View : public std::enable_shared_from_this<View> {
  public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    static std::shared_ptr<View> create(Rect frame = {}) { return std::make_shared<View>(frame); }

    // Geometry.
    Rect frame() const { return frame_; }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return {boundsOrigin_, frame_.size}; }
    void setBounds(const Rect& bounds);
    Point center() const { return frame_.center(); }
    void setCenter(Point c);
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& t);

    // Look.
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> c);
    double alpha() const { return alpha_; }
    void setAlpha(double a);
    bool isHidden() const { return hidden_; }
    void setHidden(bool h);
    bool clipsToBounds() const { return layer_.masksToBounds; }
    void setClipsToBounds(bool c) { layer_.masksToBounds = c; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode m) { contentMode_ = m; }
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }
    // The tint of template images and system controls: the nearest one set up the tree.
    Color tintColor() const;
    void setTintColor(std::optional<Color> c);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool o) { opaque_ = o; }

    // Identity and interaction.
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool e) { userInteractionEnabled_ = e; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool e) { exclusiveTouch_ = e; }
    // A name for debugging and for the painter's choice of drawing ("View", "Label", ...).
    virtual const char* kind() const { return "View"; }

    // Tree.
    std::shared_ptr<View> superview() const {
        return superview_ ? superview_->weak_from_this().lock() : nullptr;
    }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View& view);
    void sendSubviewToBack(const View& view);
    bool isDescendantOf(const View& ancestor) const;
    // The window this view is shown in, if any.
    Window* window() const;
    // The controller whose root view this is, if any.
    std::shared_ptr<ViewController> viewController() const { return viewController_.lock(); }

    // Layout. setNeedsLayout() asks for a layoutSubviews() pass on the next turn of the run
    // loop (or at the next layoutIfNeeded()); subclasses place their subviews there.
    virtual void layoutSubviews();
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return needsLayout_; }
    virtual Size sizeThatFits(Size size) const { return frame_.size; }
    void sizeToFit();
    // The size the view wants for itself (-1 in a dimension: none), used by constraints.
    virtual Size intrinsicContentSize() const { return {-1, -1}; }

    // Constraints (see ConstraintMaker): made, added to or replaced for this view; applied to
    // the view's frame in its superview's layout pass.
    void makeConstraints(const std::function<void(ConstraintMaker&)>& build);
    void updateConstraints(const std::function<void(ConstraintMaker&)>& build);
    void remakeConstraints(const std::function<void(ConstraintMaker&)>& build);
    void removeConstraints();
    bool hasConstraints() const;
    ViewConstraints* constraints() const { return constraints_.get(); }

    // Drawing. A view that draws itself overrides draw() or installs a draw handler; its
    // drawing is recorded into a display list, remade after setNeedsDisplay().
    using DrawHandler = std::function<void(DrawContext&, const Rect&)>;
    virtual void draw(DrawContext& context, const Rect& rect);
    void setDrawHandler(DrawHandler handler);
    void setNeedsDisplay();
    bool drawsItself() const { return drawsItself_ || drawHandler_ != nullptr; }
    const DisplayList& displayList();
    // Bumped on every change the host may want to repaint for (cheap dirty check).
    static std::uint64_t changeCounter();
    // The counter's value at this view's own last such change: a host repaints the views whose
    // stamp moved since its last frame. A view's place in the tree, and what it takes from its
    // superviews (position, alpha, tint), are not stamped: the host compares those itself.
    std::uint64_t changeStamp() const { return changeStamp_; }
    // Called on every such change, so the host paints when something changed instead of
    // looking every frame. Set once, on the main thread, before views change; it must be cheap.
    using ChangeObserver = std::function<void()>;
    static void setChangeObserver(ChangeObserver observer);

    // Touches. The defaults hand the touch on to the view's controller, then the superview.
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);
    // The deepest visible, interactive view under `point` (in this view's coordinates).
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return recognizers_;
    }

    // Coordinates. A null `other` means window coordinates.
    Point convertPoint(Point p, const View* to) const;
    Point convertPointFrom(Point p, const View* from) const;
    Rect convertRect(const Rect& r, const View* to) const;
    Rect convertRectFrom(const Rect& r, const View* from) const;
    Point convertToWindow(Point p) const;
    Point convertFromWindow(Point p) const;

    // Keyboard focus.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Resigns the first responder if it is this view or inside it.
    bool endEditing(bool force = true);

    // What the painter shows while animations run (the model values otherwise).
    Rect presentationFrame() const;
    double presentationAlpha() const;
    AffineTransform presentationTransform() const;
    std::optional<Color> presentationBackgroundColor() const;
    bool isAnimating() const;
    // A spin that never ends (a loading wheel): one full turn every `secondsPerTurn`.
    void startRepeatingRotation(double secondsPerTurn);
    void stopRepeatingRotation();
    bool hasRepeatingRotation() const;

  protected:
    // Hooks for subclasses.
    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void frameSizeChanged() {}
    // The tint this view inherits or holds has changed.
    virtual void tintColorDidChange() {}
    // Walks the subtree for didMoveToWindow.
    void notifyMovedToWindow();
    void notifyTintChanged();

    bool drawsItself_ = false;
    bool userInteractionEnabled_ = true;

  private:
    friend class ViewController;
    friend class Window;
    friend class Animation;
    friend class ConstraintSolver;
    void detach();
    void changed();
    static void treeChanged();
    void markSubtreeNeedsLayout();
    void forwardTouches(const std::vector<Touch>& touches, Touch::Phase phase);
    ViewAnimationState& animationState();

    Rect frame_;
    Point boundsOrigin_;
    AffineTransform transform_;
    std::optional<Color> backgroundColor_;
    std::optional<Color> tintColor_;
    double alpha_ = 1;
    int tag_ = 0;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    bool hidden_ = false;
    bool opaque_ = true;
    bool exclusiveTouch_ = false;
    bool needsLayout_ = true;
    bool subtreeNeedsLayout_ = true;
    bool needsDisplay_ = true;
    Layer layer_;
    std::uint64_t changeStamp_ = 0;
    // A plain pointer so that views can build their subviews in their constructors; a view
    // clears it in its subviews when it goes away.
    View* superview_ = nullptr;
    std::weak_ptr<ViewController> viewController_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    DrawHandler drawHandler_;
    std::unique_ptr<DisplayList> displayList_;
    std::unique_ptr<ViewAnimationState> animation_;
    std::unique_ptr<ViewConstraints> constraints_;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace ui
