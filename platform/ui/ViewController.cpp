/*
 * Loads a screen's view on demand, passes unhandled touches up the view tree, and drives
 * appearance calls and modal presentation. Modal links join container roots: presented_ owns the
 * next screen, while the weak presenting_ points back, so a chain stays alive without a reference
 * cycle. Presenting and dismissing in a window place the views, begin both appearance changes, run
 * the window's transition and end both changes in its closing callback. Without a window the links
 * still change, but no appearance call is made.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

ViewController::ViewController() = default;
ViewController::~ViewController() = default;

// view_ is set before viewDidLoad() runs, so that hook may call view() without loading again. The
// second test covers a loadView() override that sets no view.
std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) setView(View::create(Screen::bounds()));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The replaced view must lose its link here, or it would still name this controller. The new
    // link is empty if this runs in a constructor, where no shared_ptr owns the controller yet.
    if (view_) view_->viewController_.reset();
    view_ = std::move(view);
    if (view_) view_->viewController_ = weak_from_this();
}

void ViewController::loadView() {
    auto v = View::create(Screen::bounds());
    v->setBackgroundColor(std::nullopt);
    setView(v);
}

void ViewController::forwardTouches(const std::vector<Touch>& touches, Touch::Phase phase) {
    // Reads view_ directly so that a touch doesn't load the view; with no superview the touch ends
    // here.
    auto parent = view_ ? view_->superview() : nullptr;
    if (!parent) return;
    switch (phase) {
        case Touch::Phase::Began:
            parent->touchesBegan(touches);
            break;
        case Touch::Phase::Moved:
            parent->touchesMoved(touches);
            break;
        case Touch::Phase::Ended:
            parent->touchesEnded(touches);
            break;
        case Touch::Phase::Cancelled:
            parent->touchesCancelled(touches);
            break;
    }
}

void ViewController::touchesBegan(const std::vector<Touch>& t) {
    forwardTouches(t, Touch::Phase::Began);
}
void ViewController::touchesMoved(const std::vector<Touch>& t) {
    forwardTouches(t, Touch::Phase::Moved);
}
void ViewController::touchesEnded(const std::vector<Touch>& t) {
    forwardTouches(t, Touch::Phase::Ended);
}
void ViewController::touchesCancelled(const std::vector<Touch>& t) {
    forwardTouches(t, Touch::Phase::Cancelled);
}

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    navigationItem().setTitle(title);
}

NavigationItem& ViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>();
    return *navigationItem_;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::containerRoot() {
    auto top = shared_from_this();
    while (auto p = top->parent_.lock()) top = p;
    return top;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    // Starts at this controller and climbs, because presentViewController() sets presenting_ on
    // the presented controller itself, which may be a container around this one.
    for (auto c = std::const_pointer_cast<ViewController>(shared_from_this()); c;
         c = c->parent_.lock())
        if (auto p = c->presenting_.lock()) return p;
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::topPresented() {
    // presented_ is kept on container roots, so a contained screen with nothing above it gets its
    // root back, not itself.
    auto top = containerRoot();
    while (top->presented_) top = top->presented_;
    return top;
}

// Appearance -------------------------------------------------------------------------------------

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    const Appearance target = appearing ? Appearance::Appearing : Appearance::Disappearing;
    // Repeated requests and settled states fire no hook. A reversal midway does pass: Appearing
    // may turn into Disappearing without a viewDidAppear() between.
    if (appearance_ == target) return;
    if (appearing && appearance_ == Appearance::Appeared) return;
    if (!appearing && appearance_ == Appearance::Disappeared) return;
    appearance_ = target;
    lastAnimated_ = animated;
    // A hook may drop the last outside reference to this controller; this one holds it until the
    // child has been told.
    auto keep = weak_from_this().lock();
    if (appearing) {
        view();
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    if (auto child = childForAppearance()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keep = weak_from_this().lock();
    if (appearance_ == Appearance::Appearing) {
        // The state changes before the hook, so isVisible() is already true inside
        // viewDidAppear().
        appearance_ = Appearance::Appeared;
        viewDidAppear(lastAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(lastAnimated_);
    } else {
        return;
    }
    if (auto child = childForAppearance()) child->endAppearanceTransition();
}

// Modal presentation -----------------------------------------------------------------------------

void ViewController::presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                                           std::function<void()> completion) {
    if (!vc) return;
    auto presenter = containerRoot();
    // Like the platform: a controller that already presents something presents nothing more.
    if (presenter->presented_ || vc->presenting_.lock()) return;
    // Tests isViewLoaded() first, since view() would build the presenter's view just to look for a
    // window.
    Window* window = presenter->isViewLoaded() ? presenter->view()->window() : nullptr;
    if (window) window->finishTransition();
    // Both links are set before the view loads, so viewDidLoad() can already ask for
    // presentingViewController().
    presenter->presented_ = vc;
    vc->presenting_ = presenter;
    auto shown = vc->view();
    if (!window) {
        if (completion) completion();
        return;
    }
    const Rect full = window->bounds();
    shown->setFrame(full);
    window->addScreenView(shown);
    presenter->beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);
    auto covered = presenter->view();
    // The presenting_ link is tested after viewDidAppear(), which may have dismissed vc; the
    // covered view must then stay in place.
    auto finish = [vc, presenter, covered, completion] {
        vc->endAppearanceTransition();
        // The covered screen leaves the window until it is shown again.
        if (vc->presenting_.lock() == presenter) covered->removeFromSuperview();
        presenter->endAppearanceTransition();
        if (completion) completion();
    };
    // The start position must not animate itself. With bounds at 0,0 and a height of 600, the view
    // jumps to y 600, then slides to 0.
    if (animated)
        Animation::performWithoutAnimation(
            [&] { shown->setFrame(full.offsetBy(0, full.height())); });
    window->runTransition(
        animated, [&] { shown->setFrame(full); }, finish);
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    auto self = containerRoot();
    // If A presents B and B presents C, a call on B or C removes C, while a call on A removes both
    // B and C.
    auto presenter = self->presented_ ? self : self->presenting_.lock();
    if (!presenter || !presenter->presented_) {
        if (completion) completion();
        return;
    }
    auto dismissed = presenter->presented_;
    // Everything presented above the dismissed flow goes with it; only the top one is seen.
    auto top = dismissed;
    while (top->presented_) top = top->presented_;
    Window* window = top->isViewLoaded() ? top->view()->window() : nullptr;
    if (!window) {
        for (auto c = dismissed; c; c = c->presented_) c->presenting_.reset();
        presenter->presented_.reset();
        if (completion) completion();
        return;
    }
    window->finishTransition();
    for (auto c = dismissed; c && c != top; c = c->presented_)
        if (c->isViewLoaded()) c->view()->removeFromSuperview();
    auto topView = top->view();
    auto back = presenter->view();
    back->setFrame(window->bounds());
    // The presenter's view left the window when it was covered; it goes back underneath so that
    // the slide uncovers it.
    window->insertScreenViewBelow(back, *topView);
    top->beginAppearanceTransition(false, animated);
    presenter->beginAppearanceTransition(true, animated);
    auto finish = [presenter, dismissed, top, topView, completion] {
        topView->removeFromSuperview();
        for (auto c = dismissed; c;) {
            // Taken before the links are cut, as the loop couldn't reach the rest of the chain
            // afterwards.
            auto next = c->presented_;
            c->presenting_.reset();
            c->presented_.reset();
            c = next;
        }
        // Cleared before the "did" hooks, so the presenter can present another screen from
        // viewDidAppear() or the completion.
        if (presenter->presented_ == dismissed) presenter->presented_.reset();
        top->endAppearanceTransition();
        presenter->endAppearanceTransition();
        if (completion) completion();
    };
    const Rect full = window->bounds();
    window->runTransition(
        animated, [&] { topView->setFrame(full.offsetBy(0, full.height())); }, finish);
}

}  // namespace ui
