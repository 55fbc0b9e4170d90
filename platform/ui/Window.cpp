/*
 * Coordinates screens, touches, focus and layout for one view tree. A touch is hit-tested once
 * when it begins, and its target and recognisers then receive the rest of that touch wherever it
 * moves. Screen changes go through runTransition(), which holds one finish callback at a time and
 * completes the previous change before starting another. Appearance calls come in begin and end
 * pairs, and the end of the first one can be held back until the host reports that the window was
 * painted.
 */
#include "platform/ui/Window.h"

#include <utility>

#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {
// Shared by all windows and read only when a hidden window is made visible; changing it later does
// not release an appearance that is already pending.
bool appearanceWaitsForScreen = false;
}  // namespace

Window::Window(Rect frame) : View(frame) {
    // A window starts hidden so that makeKeyAndVisible() can tell the first showing from a
    // repeated call.
    setHidden(true);
}

std::shared_ptr<Window> Window::create(Rect frame) {
    return std::make_shared<Window>(frame);
}

void Window::setRootViewController(std::shared_ptr<ViewController> vc) {
    // A running screen change must complete while the old root and its presented controllers are
    // still linked, because the code below takes that chain apart.
    finishTransition();
    auto old = root_;
    if (old == vc) return;
    const bool visible = !isHidden();
    if (old) {
        // The old root leaves with everything it presented; only the top of that flow is seen.
        auto top = old->topPresented();
        if (visible) top->beginAppearanceTransition(false, false);
        // Walks the presentation chain from the root up, taking out each loaded view and cutting
        // the links in both directions. With A presenting B presenting C, all three views go and B
        // and C lose their presenter, while only C gets the disappearance calls. The next
        // controller is taken out before its link is cleared, so the walk keeps it alive.
        for (auto c = old; c;) {
            if (c->isViewLoaded()) c->view()->removeFromSuperview();
            auto next = std::exchange(c->presented_, nullptr);
            if (c != old) c->presenting_.reset();
            c = next;
        }
        if (visible) top->endAppearanceTransition();
    }
    root_ = std::move(vc);
    if (!root_) return;
    auto v = root_->view();
    v->setFrame(bounds());
    // Index 0 puts the root's view beneath everything else in the window, including overlays that
    // stay up across the change of root.
    insertSubview(v, 0);
    if (visible) {
        root_->beginAppearanceTransition(true, false);
        // If the window is still waiting for its first picture, the new root inherits the wait and
        // didShowOnScreen() ends its appearance.
        if (!appearancePending_) root_->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible() {
    Application::sharedApplication().setKeyWindow(
        std::static_pointer_cast<Window>(shared_from_this()));
    // On a window that is already visible only the key status changes; the root gets no second
    // round of appearance calls.
    if (isHidden()) {
        setHidden(false);
        if (root_) {
            root_->beginAppearanceTransition(true, false);
            if (appearanceWaitsForScreen)
                appearancePending_ = true;
            else
                root_->endAppearanceTransition();
        }
    }
}

void Window::setAppearanceWaitsForScreen(bool wait) {
    appearanceWaitsForScreen = wait;
}

void Window::didShowOnScreen() {
    if (!appearancePending_) return;
    // Cleared before the root is told, so a root installed from inside that call completes its own
    // appearance at once.
    appearancePending_ = false;
    // Only an appearance still under way ends here: a root leaving meanwhile (a screen sliding
    // up over it) leaves when that slide ends.
    if (root_ && !isHidden() && root_->appearance() == ViewController::Appearance::Appearing)
        root_->endAppearanceTransition();
}

bool Window::isKeyWindow() const {
    return Application::sharedApplication().keyWindow().get() == this;
}

void Window::addScreenView(const std::shared_ptr<View>& view) {
    // Finds the lowest overlay and inserts just beneath it. With subviews root, alert, toast the
    // new view goes in at index 1; with no overlay the index stays at the size and the view goes
    // on top.
    std::size_t index = subviews().size();
    for (std::size_t i = 0; i < subviews().size(); ++i)
        if (isOverlay(*subviews()[i]) && subviews()[i] != view) {
            index = i;
            break;
        }
    insertSubview(view, index);
}

void Window::insertScreenViewBelow(const std::shared_ptr<View>& view, const View& above) {
    insertSubviewBelow(view, above);
}

void Window::addOverlay(const std::shared_ptr<View>& view) {
    // Entries are weak and nothing removes them when an overlay leaves, so dead ones are dropped
    // here before the list grows.
    std::erase_if(overlays_, [](const auto& w) { return w.expired(); });
    overlays_.push_back(view);
    addSubview(view);
}

bool Window::isOverlay(const View& view) const {
    for (const auto& w : overlays_)
        if (w.lock().get() == &view) return true;
    return false;
}

void Window::layoutSubviews() {
    View::layoutSubviews();
    // Screens fill the window; a presented screen that is sliding keeps its animated frame.
}

void Window::scheduleLayout() {
    if (layoutScheduled_) return;
    // Requests made before the run loop gets to the posted task share that one task.
    layoutScheduled_ = true;
    std::weak_ptr<View> weak = weak_from_this();
    // No shared owner exists yet, as during construction. The flag is taken back so that a later
    // request can still post.
    if (weak.expired()) {
        layoutScheduled_ = false;
        return;
    }
    base::RunLoop::main().post([weak] {
        if (auto w = std::static_pointer_cast<Window>(weak.lock())) {
            // Cleared before the layout runs, so a view asking for layout during this pass gets
            // another one posted.
            w->layoutScheduled_ = false;
            w->layoutIfNeeded();
        }
    });
}

// Touches ----------------------------------------------------------------------------------------

void Window::sendTouch(Touch::Phase phase, Point location) {
    if (phase == Touch::Phase::Began) {
        // Only one touch is tracked. A new one first cancels the old at its last known place, so
        // the earlier target is not left waiting for an end.
        if (touch_) sendTouch(Touch::Phase::Cancelled, touch_->touch.windowLocation);
        // While a screen changes the tree already holds the screen coming in, in place: a tap
        // meant for the screen leaving (the second of a double tap) would land on it.
        if (isInTransition()) return;
        layoutIfNeeded();
        auto target = hitTest(location);
        if (!target) return;
        TouchState state;
        state.touch.phase = phase;
        state.touch.windowLocation = state.touch.previousWindowLocation =
            state.touch.startWindowLocation = location;
        state.touch.view = target;
        state.target = target;
        // The recognisers of the touched view and its ancestors; a control keeps its own taps.
        bool aboveControl = false;
        // Climbs from the hit view to the window. For a label inside a button inside a scroll
        // view, the label's and the button's recognisers are collected and the scroll view's are
        // skipped, since the button is a control.
        for (View* v = target.get(); v; v = v->superview().get()) {
            if (!aboveControl || v == target.get())
                for (const auto& r : v->gestureRecognizers())
                    if (r->isEnabled()) state.recognizers.push_back(r);
            if (dynamic_cast<Control*>(v)) aboveControl = true;
        }
        touch_ = std::move(state);
        // Copies: a screen change started by this touch lets go of it.
        const Touch t = touch_->touch;
        auto recognizers = touch_->recognizers;
        for (const auto& r : recognizers) r->touchBegan(t);
        target->touchesBegan({t});
        return;
    }
    if (!touch_) return;
    // Handlers work from this copy, which also keeps the target and recognisers alive. On an end
    // or cancel the stored touch is cleared before they run, so a screen change started by a
    // handler does not cancel a touch that is already over. A move is stored first, so such a
    // change can still cancel it.
    TouchState state = *touch_;
    state.touch.previousWindowLocation = state.touch.windowLocation;
    state.touch.windowLocation = location;
    state.touch.phase = phase;
    if (phase == Touch::Phase::Moved) {
        touch_ = state;
    } else {
        touch_.reset();
    }
    const Touch& t = state.touch;
    switch (phase) {
        case Touch::Phase::Moved:
            for (const auto& r : state.recognizers) r->touchMoved(t);
            state.target->touchesMoved({t});
            break;
        case Touch::Phase::Ended:
            // On an end the view hears before its recognisers; for a began, moved or cancelled
            // touch the recognisers come first.
            state.target->touchesEnded({t});
            for (const auto& r : state.recognizers) r->touchEnded(t);
            break;
        case Touch::Phase::Cancelled:
            for (const auto& r : state.recognizers) r->touchCancelled(t);
            state.target->touchesCancelled({t});
            break;
        case Touch::Phase::Began:
            break;
    }
}

bool Window::rotateDevice(int orientation) {
    if (!root_) return false;
    auto top = root_->topPresented();
    // The orientation is tested as a bit of the controller's mask. This only works out the answer,
    // and portrait gives false even when the mask allows it.
    return top->shouldAutorotate() && (top->supportedInterfaceOrientations() & orientation) != 0 &&
           orientation != ViewController::Portrait;
}

// First responder --------------------------------------------------------------------------------

bool Window::makeFirstResponder(const std::shared_ptr<View>& view) {
    auto current = firstResponder_.lock();
    if (current == view) return true;
    // The current responder can refuse to give way, in which case it stays and the new view is not
    // recorded. Passing null runs the same check and then leaves no responder.
    if (current && !current->resignFirstResponder()) return false;
    firstResponder_ = view;
    return true;
}

bool Window::firstResponderIsIn(const View& view) const {
    auto current = firstResponder_.lock();
    return current && current->isDescendantOf(view);
}

bool Window::resignFirstResponderIn(const View& view) {
    auto current = firstResponder_.lock();
    // False covers two cases: no responder inside this view, or one that refused to resign.
    if (!current || !current->isDescendantOf(view)) return false;
    return current->resignFirstResponder();
}

// Transitions ------------------------------------------------------------------------------------

void Window::runTransition(bool animated, const std::function<void()>& changes,
                           std::function<void()> finish) {
    finishTransition();
    pendingTransition_ = std::move(finish);
    // Marks which change a completion belongs to. If change 1 is completed early because change 2
    // starts, the late completion of 1 carries id 1, finds 2 and does nothing.
    const auto id = ++transitionId_;
    // A finger already down (a screen pushed by an answer under it) is let go of: its lifting
    // must not act on either screen.
    if (touch_) sendTouch(Touch::Phase::Cancelled, touch_->touch.windowLocation);
    if (!animated) {
        Animation::performWithoutAnimation(changes);
        finishTransition();
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    Animation::animate(kTransitionDuration, changes, [weak, id](bool) {
        auto w = std::static_pointer_cast<Window>(weak.lock());
        if (w && w->transitionId_ == id) w->finishTransition();
    });
}

void Window::finishTransition() {
    if (!pendingTransition_) return;
    // Taken out and cleared before the call, so a finish callback that starts another change
    // neither runs twice nor wipes the new callback. The explicit null matters because a
    // moved-from std::function has no guaranteed state.
    auto finish = std::move(pendingTransition_);
    pendingTransition_ = nullptr;
    finish();
}

}  // namespace ui
