/*
 * Runs a stack of screens under one bar: a call changes the stack first, then transition brings
 * views, bar and appearance calls into line with it. Before the view is loaded, calls only edit
 * the stack, and loadView builds from whatever it holds by then. The container's layout calls back
 * into layoutContainer, which gives the top view the same contentFrame that transition slides it
 * to.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
// The container's view lays out the bar and the top screen whenever its size changes.
class ContainerView : public View {
  public:
    ContainerView(Rect frame, std::function<void()> layout)
        : View(frame), layout_(std::move(layout)) {}
    void layoutSubviews() override {
        View::layoutSubviews();
        if (layout_) layout_();
    }

  private:
    std::function<void()> layout_;
};

double statusBarHeight() {
    return Application::sharedApplication().statusBarFrame().height();
}
}  // namespace

NavigationController::NavigationController() = default;

// weak_from_this is still empty in a constructor, so the root cannot be adopted here; loadView
// does it for the whole stack.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) stack_.push_back(std::move(root));
}

// The link upwards is weak because the stack owns the screen; a strong one would keep both alive
// for good.
void NavigationController::adopt(const std::shared_ptr<ViewController>& vc) {
    vc->parent_ = weak_from_this();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

// Follows the presentations to the last one, and if that is a navigation controller, answers with
// its top screen.
std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (presentedViewController()) {
        auto top = presentedViewController();
        while (top->presentedViewController()) top = top->presentedViewController();
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(top))
            return nav->topViewController();
        return top;
    }
    return topViewController();
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    // bar_ is made in loadView, so the view is asked for first.
    view();
    return bar_;
}

void NavigationController::loadView() {
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto container = std::make_shared<ContainerView>(Screen::bounds(), [weak] {
        if (auto nav = std::static_pointer_cast<NavigationController>(weak.lock()))
            nav->layoutContainer();
    });
    // Has to come before layoutContainer and contentFrame, which reach the container through
    // view().
    setView(container);
    barBackground_ = View::create();
    bar_ = NavigationBar::create();
    // The bar owns this handler, so capturing the bar strongly would keep it alive through itself.
    std::weak_ptr<View> background = barBackground_;
    std::weak_ptr<View> bar = bar_;
    bar_->setAppearanceHandler([background, bar] {
        auto b = background.lock();
        auto n = bar.lock();
        if (b && n) b->setBackgroundColor(n->backgroundColor());
    });
    // The handler runs only on later changes; the first colour is copied by hand.
    barBackground_->setBackgroundColor(bar_->backgroundColor());
    barBackground_->setUserInteractionEnabled(false);
    // The order sets the depth: background, bar above it, and screens below both. The top view
    // therefore goes in at index 0, and transition uses the background as its upper limit.
    container->addSubview(barBackground_);
    container->addSubview(bar_);
    std::weak_ptr<NavigationController> self =
        std::static_pointer_cast<NavigationController>(shared_from_this());
    auto back = Button::create(Button::Type::System, {0, 0, 50, 44});
    back->setTitle("返回");
    back->addTarget(Control::Event::TouchUpInside, [self](Control&) {
        if (auto nav = self.lock()) nav->popViewController(true);
    });
    backItem_ = BarButtonItem::withCustomView(back);
    for (const auto& vc : stack_) adopt(vc);
    if (auto top = topViewController()) {
        auto v = top->view();
        container->insertSubview(v, 0);
    }
    showTopItem();
    layoutContainer();
}

// With a 20-point status bar and an opaque bar, a 568-high container gives a frame from y 64, 504
// high.
Rect NavigationController::contentFrame() {
    const Rect b = view()->bounds();
    if (barHidden_ || bar_->isTranslucent()) return {0, 0, b.width(), b.height()};
    const double top = statusBarHeight() + NavigationBar::kHeight;
    return {0, top, b.width(), b.height() - top};
}

void NavigationController::layoutContainer() {
    const Rect b = view()->bounds();
    const double sb = statusBarHeight();
    bar_->setFrame({0, sb, b.width(), NavigationBar::kHeight});
    bar_->setHidden(barHidden_);
    barBackground_->setFrame({0, 0, b.width(), sb + NavigationBar::kHeight});
    barBackground_->setHidden(barHidden_);
    // During a slide the top view's frame belongs to the animation; setting it here would make the
    // view jump to its end position.
    if (!view()->window() || !view()->window()->isInTransition())
        if (auto top = topViewController(); top && top->isViewLoaded())
            top->view()->setFrame(contentFrame());
}

void NavigationController::showTopItem() {
    if (!bar_) return;
    auto top = topViewController();
    if (top) top->navigationItem();  // made on first use
    // With one screen on the stack there is nothing to go back to, so no back item is offered.
    bar_->showItem(top ? top->navigationItem_ : nullptr, stack_.size() > 1 ? backItem_ : nullptr);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    barHidden_ = hidden;
    // Before loading, the flag is only stored; loadView ends in layoutContainer, which applies it.
    if (isViewLoaded()) layoutContainer();
}

// Expects the stack to be changed already and `from` to be the top before that change. `forward`
// picks the direction of the slide and which view lies on top.
void NavigationController::transition(const std::shared_ptr<ViewController>& from, bool animated,
                                      bool forward) {
    // Ends a slide still under way, so that the superviews and frames read below are settled ones.
    if (isViewLoaded())
        if (Window* w = view()->window()) w->finishTransition();
    auto to = topViewController();
    // With the same top as before, only the screens beneath it may have changed, and that can
    // affect just the back item.
    if (!isViewLoaded() || !to || to == from) {
        showTopItem();
        return;
    }
    auto container = view();
    auto toView = to->view();
    const Rect frame = contentFrame();
    const bool visible = appearance() == Appearance::Appeared;
    auto fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    Window* window = container->window();
    toView->setFrame(frame);
    // A pushed view slides in over the old one; a popped view slides away and uncovers the new
    // one. Next to the old view, both places stay below the bar.
    if (fromView && fromView->superview() == container) {
        if (forward) {
            container->insertSubviewAbove(toView, *fromView);
        } else {
            container->insertSubviewBelow(toView, *fromView);
        }
    } else {
        container->insertSubviewBelow(toView, *barBackground_);
    }
    showTopItem();
    // Appearance calls go out only if this controller is itself on screen. `visible` is captured
    // by finish, so each begin gets its end even if the state changes during the slide.
    if (visible) {
        if (from) from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    // May run after this function has returned, so it captures by value; the shared pointers keep
    // both screens alive until then.
    auto finish = [from, to, fromView, frame, visible, forward] {
        if (fromView) {
            fromView->removeFromSuperview();
            // Undoes the sideways shift of the slide, so the removed view does not keep an
            // off-screen frame.
            Animation::performWithoutAnimation([&] { fromView->setFrame(frame); });
        }
        // Callers pass forward as false when `from` has left the stack; a screen that is merely
        // covered keeps its parent.
        if (from && !forward) from->parent_.reset();
        if (visible) {
            if (from) from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
    };
    // Without a window there is nothing to animate, but the old view must still go and the
    // appearance calls must be closed.
    if (!window) {
        finish();
        return;
    }
    const double w = frame.width();
    if (animated) {
        // Puts the new view at its starting point without animating that step. At 320 wide, a push
        // starts it at x 320 while the old view moves to -96; a pop starts it at -96 while the old
        // view moves to 320.
        Animation::performWithoutAnimation([&] {
            toView->setFrame(forward ? frame.offsetBy(w, 0) : frame.offsetBy(-w * 0.3, 0));
        });
    }
    window->runTransition(
        animated,
        [&] {
            toView->setFrame(frame);
            if (fromView)
                fromView->setFrame(forward ? frame.offsetBy(-w * 0.3, 0) : frame.offsetBy(w, 0));
        },
        finish);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& vc,
                                              bool animated) {
    // A screen has one view and one parent link, so it cannot be on the stack twice; a second push
    // is ignored, as is null.
    if (!vc || std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) return;
    auto from = topViewController();
    adopt(vc);
    stack_.push_back(vc);
    if (!isViewLoaded()) return;
    transition(from, animated, true);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // The root is never popped; null tells the caller that nothing changed.
    if (stack_.size() <= 1) return nullptr;
    auto from = stack_.back();
    stack_.pop_back();
    if (isViewLoaded()) {
        transition(from, animated, false);
    } else {
        from->parent_.reset();
    }
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& vc, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), vc);
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    // Copied before the erase, lowest screen first: popping A, B, C, D to B returns C and D, and
    // only D slides out. If the target is absent or already on top, the result is empty.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    // Screens between are dropped without appearance calls: they were not on screen.
    for (const auto& p : popped)
        if (p != from) p->parent_.reset();
    if (isViewLoaded()) {
        transition(from, animated, false);
    } else {
        from->parent_.reset();
    }
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(
    bool animated) {
    if (stack_.empty()) return {};
    // The argument refers into stack_ itself; popToViewController reads it only before erasing,
    // and erases only what lies after it.
    return popToViewController(stack_.front(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs,
                                              bool animated) {
    std::erase(vcs, nullptr);
    // An empty list is ignored, so this call cannot empty the stack.
    if (vcs.empty()) return;
    auto from = topViewController();
    for (const auto& old : stack_)
        if (std::find(vcs.begin(), vcs.end(), old) == vcs.end() && old != from)
            old->parent_.reset();
    stack_ = std::move(vcs);
    for (const auto& vc : stack_) adopt(vc);
    // If the old top is still on the stack the change looks like a push, else like a pop: from A,
    // B, setting A, B, C slides forward and setting A slides back.
    const bool forward = std::find(stack_.begin(), stack_.end(), from) != stack_.end();
    if (isViewLoaded()) transition(from, animated, forward);
}

}  // namespace ui
