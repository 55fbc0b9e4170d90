/*
 * Keeps a tree of views and carries layout, drawing, touches, focus and animated values through
 * it. Parents own their subviews through shared pointers, while a subview points back with a raw
 * pointer that detaching and destruction must clear. Setters store the final value at once, first
 * handing the old one to Animation, and the presentation getters blend the two while a track is
 * active. Changes bump a shared counter and call the host's observer; layout and drawing requests
 * only set flags, which layoutIfNeeded() and displayList() use up later. The gesture recognisers
 * at the end judge a touch by its window coordinates.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
std::atomic<std::uint64_t> changes{0};
View::ChangeObserver& changeObserver() {
    static View::ChangeObserver observer;
    return observer;
}

template <typename T>
T lerp(const T& a, const T& b, double t) {
    return a + (b - a) * t;
}
Rect lerp(const Rect& a, const Rect& b, double t) {
    return {lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
            lerp(a.height(), b.height(), t)};
}
AffineTransform lerp(const AffineTransform& a, const AffineTransform& b, double t) {
    return {lerp(a.a, b.a, t), lerp(a.b, b.b, t),   lerp(a.c, b.c, t),
            lerp(a.d, b.d, t), lerp(a.tx, b.tx, t), lerp(a.ty, b.ty, t)};
}
}  // namespace

using Prop = ViewAnimationState::Property;

// Stamps the view with the change: the host repaints the views whose stamp moved.
void View::changed() {
    // The stamp is the value the counter reaches in treeChanged() just below, so a host that
    // remembers an earlier counter value can tell that this view changed after it.
    changeStamp_ = changes.load(std::memory_order_relaxed) + 1;
    treeChanged();
}

// A view came, went or moved among its siblings: the host sees that by itself.
void View::treeChanged() {
    changes.fetch_add(1, std::memory_order_relaxed);
    if (const auto& observer = changeObserver()) observer();
}

View::View(Rect frame) : frame_(frame) {}

View::~View() {
    // A subview can outlive its parent when someone else holds it, so its raw back pointer is
    // cleared here rather than left dangling.
    for (const auto& s : subviews_)
        if (s->superview_ == this) s->superview_ = nullptr;
}

std::uint64_t View::changeCounter() {
    return changes.load(std::memory_order_relaxed);
}

void View::setChangeObserver(ChangeObserver observer) {
    changeObserver() = std::move(observer);
}

// Created on first use. The presentation getters test the pointer first and return the stored
// value directly for a view that has never been animated.
ViewAnimationState& View::animationState() {
    if (!animation_) animation_ = std::make_unique<ViewAnimationState>();
    return *animation_;
}

void View::setFrame(const Rect& frame) {
    if (frame == frame_) return;
    // The old frame must be recorded before it is overwritten, since it is the starting point that
    // presentationFrame() blends from. The other animated setters keep the same order.
    Animation::record(*this, Prop::Frame, frame_);
    const bool resized = frame.size != frame_.size;
    frame_ = frame;
    changed();
    // A plain move keeps the cached display list and the layout of the subviews; only a new size
    // makes them stale.
    if (resized) {
        setNeedsLayout();
        needsDisplay_ = true;
        frameSizeChanged();
    }
}

// The size changes around the centre and the origin sets the scroll position. With a frame of (10,
// 10, 100, 50), a bounds size of 60 by 30 keeps the centre at (60, 35) and gives the frame (30,
// 20, 60, 30).
void View::setBounds(const Rect& bounds) {
    const bool scrolled = bounds.origin != boundsOrigin_;
    boundsOrigin_ = bounds.origin;
    const Point c = center();
    setFrame(
        {c.x - bounds.width() / 2, c.y - bounds.height() / 2, bounds.width(), bounds.height()});
    // setFrame() returns early when the size stays the same, so a pure scroll has to be reported
    // here.
    if (scrolled) changed();
}

void View::setCenter(Point c) {
    setFrame(
        {c.x - frame_.width() / 2, c.y - frame_.height() / 2, frame_.width(), frame_.height()});
}

void View::setTransform(const AffineTransform& t) {
    if (t == transform_) return;
    Animation::record(*this, Prop::Transform, transform_);
    transform_ = t;
    changed();
}

void View::setBackgroundColor(std::optional<Color> c) {
    if (c == backgroundColor_) return;
    Animation::record(*this, Prop::BackgroundColor, backgroundColor_);
    backgroundColor_ = c;
    changed();
}

void View::setAlpha(double a) {
    // Clamping comes before the comparison, so setting 1.5 on an opaque view counts as no change
    // and records no animation.
    a = std::clamp(a, 0.0, 1.0);
    if (a == alpha_) return;
    Animation::record(*this, Prop::Alpha, alpha_);
    alpha_ = a;
    changed();
}

void View::setHidden(bool h) {
    if (h == hidden_) return;
    hidden_ = h;
    changed();
}

Color View::tintColor() const {
    // The nearest view with its own tint wins, starting with this one. This is why
    // notifyTintChanged() stops at subviews that have their own.
    for (const View* v = this; v; v = v->superview_)
        if (v->tintColor_) return *v->tintColor_;
    return Color::systemBlue();
}

void View::setTintColor(std::optional<Color> c) {
    if (c == tintColor_) return;
    tintColor_ = c;
    changed();
    notifyTintChanged();
}

// Tells this view and the views under it that take their tint from it.
void View::notifyTintChanged() {
    tintColorDidChange();
    for (const auto& sub : subviews_)
        if (!sub->tintColor_) sub->notifyTintChanged();
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    // The search is depth first and starts with this view, so with duplicate tags the first match
    // in subview order is returned.
    if (tag_ == tag) return shared_from_this();
    for (const auto& s : subviews_)
        if (auto found = s->viewWithTag(tag)) return found;
    return nullptr;
}

// Tree -------------------------------------------------------------------------------------------

void View::detach() {
    View* parent = superview_;
    if (!parent) return;
    auto& list = parent->subviews_;
    auto it =
        std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    // Erasing can drop the last reference to this view, and superview_ is still written
    // afterwards. Callers must therefore hold a reference of their own, as removeFromSuperview()
    // does.
    if (it != list.end()) list.erase(it);
    superview_ = nullptr;
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    if (!view || view.get() == this) return;
    // Read before any detaching, because window() is found through the superview chain. It is
    // compared later to decide whether the subtree changed windows.
    Window* oldWindow = view->window();
    // Moving within the same parent only reorders the list, so willMoveToSuperview() is skipped
    // and focus stays where it is.
    if (view->superview_ == this) {
        view->detach();
    } else {
        view->willMoveToSuperview(this);
        // Focus is given up while the view is still in its old tree, and only if it leaves that
        // window. A move between parents in one window keeps the first responder.
        if (oldWindow && oldWindow->firstResponderIsIn(*view) && oldWindow != window())
            oldWindow->resignFirstResponderIn(*view);
        view->detach();
    }
    // Clamped after detaching, since the list may have just shrunk. Adding A again to [A, B, C]
    // passes index 3, but two views remain, so A goes in at 2 and the result is [B, C, A].
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = this;
    view->didMoveToSuperview();
    if (view->window() != oldWindow) view->notifyMovedToWindow();
    view->setNeedsLayout();
    setNeedsLayout();
    treeChanged();
}

void View::addSubview(const std::shared_ptr<View>& view) {
    insertSubview(view, subviews_.size());
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View& sibling) {
    for (std::size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i].get() == &sibling) return insertSubview(view, i);
    addSubview(view);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View& sibling) {
    for (std::size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i].get() == &sibling) return insertSubview(view, i + 1);
    addSubview(view);
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    auto keep = weak_from_this().lock();  // the superview may hold the last reference
    Window* oldWindow = window();
    willMoveToSuperview(nullptr);
    // The old window must drop its first responder before the detach, while this view can still be
    // found under it.
    if (oldWindow && oldWindow->firstResponderIsIn(*this)) oldWindow->resignFirstResponderIn(*this);
    detach();
    didMoveToSuperview();
    if (oldWindow) notifyMovedToWindow();
    parent->setNeedsLayout();
    treeChanged();
}

void View::bringSubviewToFront(const View& view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const auto& p) { return p.get() == &view; });
    if (it == subviews_.end()) return;
    // The last subview is the frontmost, the one hitTest() asks first. Rotating keeps the others
    // in order: bringing B forward turns [A, B, C] into [A, C, B].
    std::rotate(it, it + 1, subviews_.end());
    treeChanged();
}

void View::sendSubviewToBack(const View& view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const auto& p) { return p.get() == &view; });
    if (it == subviews_.end()) return;
    std::rotate(subviews_.begin(), it, it + 1);
    treeChanged();
}

bool View::isDescendantOf(const View& ancestor) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == &ancestor) return true;
    return false;
}

Window* View::window() const {
    // The window is the root of the tree, so this costs a walk to the top on each call. It returns
    // null when the root is some other view, as in a detached subtree.
    const View* top = this;
    while (top->superview_) top = top->superview_;
    return dynamic_cast<Window*>(const_cast<View*>(top));
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    // Iterates over a copy because a didMoveToWindow() override may add or remove subviews.
    for (const auto& s : std::vector<std::shared_ptr<View>>(subviews_)) s->notifyMovedToWindow();
}

// Layout -----------------------------------------------------------------------------------------

void View::layoutSubviews() {
    // Subviews with constraints are placed here, in the order they were added.
    for (const auto& s : subviews_)
        if (s->constraints_) ConstraintSolver::apply(*s);
}

void View::markSubtreeNeedsLayout() {
    for (View* v = this; v; v = v->superview_) {
        // An ancestor that is already marked has its own ancestors marked too, so the walk can
        // stop. This view is exempt from the test because it may have been marked while detached,
        // before its present parents knew of it.
        if (v->subtreeNeedsLayout_ && v != this) break;
        v->subtreeNeedsLayout_ = true;
    }
    if (Window* w = window()) w->scheduleLayout();
}

void View::setNeedsLayout() {
    needsLayout_ = true;
    markSubtreeNeedsLayout();
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before the callbacks, so a setNeedsLayout() made during layout stays recorded
        // instead of being wiped out.
        needsLayout_ = false;
        auto vc = viewController_.lock();
        if (vc) vc->viewWillLayoutSubviews();
        layoutSubviews();
        if (vc) vc->viewDidLayoutSubviews();
    }
    // Placing subviews in layoutSubviews() marks this view again through their setFrame().
    // Clearing the mark afterwards is fine for them, since the loop below visits the subviews that
    // still need layout.
    subtreeNeedsLayout_ = false;
    // A copy: layout may add or remove subviews.
    for (const auto& s : std::vector<std::shared_ptr<View>>(subviews_))
        if (s->subtreeNeedsLayout_ || s->needsLayout_) s->layoutIfNeeded();
}

void View::sizeToFit() {
    // The current size is offered as the space to fit in, so the result can depend on the frame
    // set before the call. The origin stays.
    const Size s = sizeThatFits({frame_.width(), frame_.height()});
    setFrame({frame_.origin, s});
}

// Drawing ----------------------------------------------------------------------------------------

void View::draw(DrawContext& context, const Rect& rect) {
    if (drawHandler_) drawHandler_(context, rect);
}

void View::setDrawHandler(DrawHandler handler) {
    drawHandler_ = std::move(handler);
    setNeedsDisplay();
}

void View::setNeedsDisplay() {
    needsDisplay_ = true;
    changed();
}

const DisplayList& View::displayList() {
    if (!displayList_) displayList_ = std::make_unique<DisplayList>();
    if (needsDisplay_) {
        // Cleared before drawing, so a setNeedsDisplay() from within draw() leads to another
        // redraw. A view that does not draw itself gets an empty list in place of the old one.
        needsDisplay_ = false;
        DrawContext context;
        if (drawsItself()) draw(context, bounds());
        *displayList_ = context.take();
    }
    return *displayList_;
}

// Touches ----------------------------------------------------------------------------------------

void View::forwardTouches(const std::vector<Touch>& touches, Touch::Phase phase) {
    auto call = [&](auto& target) {
        switch (phase) {
            case Touch::Phase::Began:
                target.touchesBegan(touches);
                break;
            case Touch::Phase::Moved:
                target.touchesMoved(touches);
                break;
            case Touch::Phase::Ended:
                target.touchesEnded(touches);
                break;
            case Touch::Phase::Cancelled:
                target.touchesCancelled(touches);
                break;
        }
    };
    // A view's controller takes the touch ahead of its superview. As the default touch methods all
    // come here, an unhandled touch climbs the tree until an override keeps it.
    if (auto vc = viewController_.lock()) {
        call(*vc);
    } else if (superview_) {
        call(*superview_);
    }
}

void View::touchesBegan(const std::vector<Touch>& t) {
    forwardTouches(t, Touch::Phase::Began);
}
void View::touchesMoved(const std::vector<Touch>& t) {
    forwardTouches(t, Touch::Phase::Moved);
}
void View::touchesEnded(const std::vector<Touch>& t) {
    forwardTouches(t, Touch::Phase::Ended);
}
void View::touchesCancelled(const std::vector<Touch>& t) {
    forwardTouches(t, Touch::Phase::Cancelled);
}

bool View::pointInside(Point point) const {
    return bounds().contains(point);
}

std::shared_ptr<View> View::hitTest(Point point) {
    // A hidden, disabled or nearly transparent view also shuts out its whole subtree. So does a
    // point outside its bounds, even where a subview sticks out.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
    if (!pointInside(point)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& s = *it;
        // Shifts the point into the subview's coordinates, scroll offset included. With a frame
        // origin of (10, 20) and a bounds origin of (0, 100), the point (30, 50) becomes (20,
        // 130).
        const Point local{point.x - s->frame_.x() + s->boundsOrigin_.x,
                          point.y - s->frame_.y() + s->boundsOrigin_.y};
        if (auto hit = s->hitTest(local)) return hit;
    }
    return shared_from_this();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recogniser belongs to one view at a time. Adding it again to the same view moves it to the
    // end of the list instead of duplicating it.
    if (auto old = recognizer->view_.lock()) old->removeGestureRecognizer(*recognizer);
    recognizer->view_ = weak_from_this();
    recognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const GestureRecognizer& recognizer) {
    std::erase_if(recognizers_, [&](const auto& r) { return r.get() == &recognizer; });
}

// Coordinates ------------------------------------------------------------------------------------

Point View::convertToWindow(Point p) const {
    for (const View* v = this; v; v = v->superview_) {
        // The root's own frame is left out, so the result is in the root's coordinates; in a
        // detached tree that is the topmost view, not a window.
        if (!v->superview_) break;
        p = {p.x - v->boundsOrigin_.x + v->frame_.x(), p.y - v->boundsOrigin_.y + v->frame_.y()};
    }
    return p;
}

Point View::convertFromWindow(Point p) const {
    // The conversion is a pure shift, so subtracting the window position of this view's zero point
    // reverses it.
    const Point origin = convertToWindow({0, 0});
    return {p.x - origin.x, p.y - origin.y};
}

Point View::convertPoint(Point p, const View* to) const {
    const Point w = convertToWindow(p);
    // A null view stands for window coordinates, here and in convertPointFrom().
    return to ? to->convertFromWindow(w) : w;
}

Point View::convertPointFrom(Point p, const View* from) const {
    const Point w = from ? from->convertToWindow(p) : p;
    return convertFromWindow(w);
}

Rect View::convertRect(const Rect& r, const View* to) const {
    return {convertPoint(r.origin, to), r.size};
}

Rect View::convertRectFrom(const Rect& r, const View* from) const {
    return {convertPointFrom(r.origin, from), r.size};
}

// Focus ------------------------------------------------------------------------------------------

bool View::becomeFirstResponder() {
    Window* w = window();
    if (!w || !canBecomeFirstResponder()) return false;
    return w->makeFirstResponder(shared_from_this());
}

bool View::resignFirstResponder() {
    Window* w = window();
    if (w && isFirstResponder()) w->clearFirstResponder();
    // Also true when this view did not have focus, as there is then nothing to give up.
    return true;
}

bool View::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponder().get() == this;
}

bool View::endEditing(bool) {
    Window* w = window();
    if (!w) return false;
    if (!w->firstResponderIsIn(*this)) return false;
    return w->resignFirstResponderIn(*this);
}

// Presentation -----------------------------------------------------------------------------------

Rect View::presentationFrame() const {
    if (!animation_) return frame_;
    const double now = Animation::now();
    // The track holds only the starting value; the end is the current frame_. Once no track is
    // active, the stored frame is returned.
    if (auto* t = animation_->active(Prop::Frame, now))
        return lerp(std::get<Rect>(t->from), frame_, Animation::progress(*t, now));
    return frame_;
}

double View::presentationAlpha() const {
    if (!animation_) return alpha_;
    const double now = Animation::now();
    if (auto* t = animation_->active(Prop::Alpha, now))
        return lerp(std::get<double>(t->from), alpha_, Animation::progress(*t, now));
    return alpha_;
}

AffineTransform View::presentationTransform() const {
    if (!animation_) return transform_;
    const double now = Animation::now();
    AffineTransform t = transform_;
    if (auto* track = animation_->active(Prop::Transform, now))
        t = lerp(std::get<AffineTransform>(track->from), transform_,
                 Animation::progress(*track, now));
    // The spin is applied on top of any transform animation. Only the fraction of a turn matters:
    // started at 10 with a period of 2, at time 15 it has made 2.5 turns and is drawn at half a
    // turn. A period of zero or less leaves the angle at 0.
    if (animation_->spin) {
        const auto [start, period] = *animation_->spin;
        const double turns = period > 0 ? (now - start) / period : 0;
        t = t.rotated(2 * M_PI * (turns - std::floor(turns)));
    }
    return t;
}

std::optional<Color> View::presentationBackgroundColor() const {
    if (!animation_) return backgroundColor_;
    const double now = Animation::now();
    auto* t = animation_->active(Prop::BackgroundColor, now);
    if (!t) return backgroundColor_;
    // A missing colour counts as clear, so fading to or from no background can be blended like any
    // other pair.
    auto from = std::get<std::optional<Color>>(t->from).value_or(Color::clear());
    auto to = backgroundColor_.value_or(Color::clear());
    const double p = Animation::progress(*t, now);
    return Color{lerp(from.red, to.red, p), lerp(from.green, to.green, p),
                 lerp(from.blue, to.blue, p), lerp(from.alpha, to.alpha, p)};
}

bool View::isAnimating() const {
    if (!animation_) return false;
    const double now = Animation::now();
    // A spin has no end and counts until it is stopped, whereas tracks count only until their
    // duration has passed, even if they are still stored.
    if (animation_->spin) return true;
    return std::any_of(animation_->tracks.begin(), animation_->tracks.end(),
                       [now](const auto& t) { return now < t.start + t.duration; });
}

void View::startRepeatingRotation(double secondsPerTurn) {
    // The start time is taken anew, so calling this on a spinning view restarts it from angle
    // zero.
    animationState().spin = std::make_pair(Animation::now(), secondsPerTurn);
    changed();
}

void View::stopRepeatingRotation() {
    if (animation_) animation_->spin.reset();
    changed();
}

bool View::hasRepeatingRotation() const {
    return animation_ && animation_->spin.has_value();
}

// Touch and gestures -----------------------------------------------------------------------------

Point Touch::locationIn(const View& view) const {
    return view.convertFromWindow(windowLocation);
}
Point Touch::previousLocationIn(const View& view) const {
    return view.convertFromWindow(previousWindowLocation);
}

Point GestureRecognizer::locationIn(const View& v) const {
    return last_.locationIn(v);
}

void GestureRecognizer::touchBegan(const Touch& t) {
    state_ = State::Possible;
    last_ = t;
}

void GestureRecognizer::touchMoved(const Touch& t) {
    last_ = t;
}

void GestureRecognizer::recognize() {
    // The state is set before the action runs, so the action sees the recogniser as recognised.
    // The local reference keeps it alive if the action removes it from its view.
    state_ = State::Recognized;
    auto keep = weak_from_this().lock();
    if (action_) action_(*this);
}

void TapGestureRecognizer::touchEnded(const Touch& t) {
    last_ = t;
    if (state_ != State::Possible) return;
    const double dx = t.windowLocation.x - t.startWindowLocation.x;
    const double dy = t.windowLocation.y - t.startWindowLocation.y;
    auto v = view();
    // A tap is judged by where the finger began and ended, not by its path. It must end within
    // kSlop of its start and inside the view, and it fails if the view is gone.
    if (v && std::hypot(dx, dy) <= kSlop && v->bounds().contains(t.locationIn(*v))) {
        recognize();
    } else {
        state_ = State::Failed;
    }
}

void SwipeGestureRecognizer::touchEnded(const Touch& t) {
    last_ = t;
    if (state_ != State::Possible) return;
    const double dx = t.windowLocation.x - t.startWindowLocation.x;
    const double dy = t.windowLocation.y - t.startWindowLocation.y;
    bool ok = false;
    // The movement must reach kMinDistance in the set direction and be strictly larger on that
    // axis. An exact diagonal, such as 80 across and 80 down, fails for every direction. Window y
    // grows downwards, so an upward swipe has a negative dy.
    switch (direction_) {
        case Direction::Right:
            ok = dx >= kMinDistance && std::abs(dy) < std::abs(dx);
            break;
        case Direction::Left:
            ok = -dx >= kMinDistance && std::abs(dy) < std::abs(dx);
            break;
        case Direction::Down:
            ok = dy >= kMinDistance && std::abs(dx) < std::abs(dy);
            break;
        case Direction::Up:
            ok = -dy >= kMinDistance && std::abs(dx) < std::abs(dy);
            break;
    }
    if (ok) {
        recognize();
    } else {
        state_ = State::Failed;
    }
}

}  // namespace ui
