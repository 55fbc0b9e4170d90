/*
 * Checks the order in which view controllers hear that they load, appear and disappear, as screens
 * are pushed, popped, presented, dismissed or replaced. Recorders add their calls to one shared
 * list, and the tests compare that list before and after moving the clock with `advance`. The
 * fixture starts each test with controller A on screen inside a navigation controller and with the
 * list empty. The later tests use a window whose root waits for a first paint, which they report
 * by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/UiTest.h"

namespace {

// Shared by all recorders and kept between tests, so the fixture has to empty it.
std::vector<std::string> events;

// Records every appearance call as "<name>.<call>".
class Recorder : public ui::ViewController {
  public:
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    void viewDidLoad() override { events.push_back(name_ + ".load"); }
    void viewWillAppear(bool) override { events.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { events.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { events.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { events.push_back(name_ + ".didDisappear"); }

  private:
    std::string name_;
};

class LifecycleTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The first clear drops what an earlier test left; the second, after `show`, drops A's own
        // loading and appearing. That is why "A.load" is in none of the expected lists.
        events.clear();
        a = std::make_shared<Recorder>("A");
        nav = ui::NavigationController::create(a);
        show(nav);
        events.clear();
    }
    std::shared_ptr<Recorder> a;
    std::shared_ptr<ui::NavigationController> nav;
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, AControllerThatIsOnlyMadeNeverLoadsItsView) {
    auto b = std::make_shared<Recorder>("B");
    auto c = std::make_shared<Recorder>("C");
    // Wrapped, pushed and given bar items, but never put on screen.
    auto unseen = ui::NavigationController::create(b);
    unseen->pushViewController(c, true);
    c->navigationItem().setTitle("C");
    // Gives the animated push time to finish, so that a late load would be noticed too.
    advance(1);
    EXPECT_FALSE(b->isViewLoaded());
    EXPECT_FALSE(c->isViewLoaded());
    EXPECT_TRUE(events.empty());
}

TEST_F(LifecycleTest, AnimatedPushCallsWillsAtOnceAndDidsAfterTheTransition) {
    auto b = std::make_shared<Recorder>("B");
    nav->pushViewController(b, true);
    // The new view loads before any appearance call, and the leaving controller hears its call
    // before the arriving one.
    EXPECT_EQ(events, (Events{"B.load", "A.willDisappear", "B.willAppear"}));
    EXPECT_EQ(nav->topViewController(), b);  // the stack changes at once
    advance(ui::Window::kTransitionDuration);
    EXPECT_EQ(events, (Events{"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear",
                              "B.didAppear"}));
    // Once covered, A's view is taken out of the hierarchy, not just hidden behind B's.
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->window(), window.get());
}

TEST_F(LifecycleTest, PopAndPopToRootFollowThePlatformOrder) {
    auto b = std::make_shared<Recorder>("B");
    auto c = std::make_shared<Recorder>("C");
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    events.clear();
    nav->popViewController(true);
    advance(1);
    EXPECT_EQ(events, (Events{"C.willDisappear", "B.willAppear", "C.didDisappear", "B.didAppear"}));
    // Popping clears the link to the navigation controller, and the same C is pushed again below.
    EXPECT_EQ(c->navigationController(), nullptr);

    nav->pushViewController(c, false);
    events.clear();
    auto popped = nav->popToRootViewController(true);
    advance(1);
    // B was not on screen: it hears nothing.
    EXPECT_EQ(events, (Events{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
    // Both B and C are returned as popped, though only C, the one on screen, heard any calls.
    EXPECT_EQ(popped.size(), 2u);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// The order of the last calls depends on the transition: on presenting, L.didAppear comes before
// A.didDisappear, while a push or a dismissal ends with the leaving controller's call first.
TEST_F(LifecycleTest, PresentAndDismissAModalFlow) {
    auto login = std::make_shared<Recorder>("L");
    auto flow = ui::NavigationController::create(login);
    a->presentViewController(flow, true);
    EXPECT_EQ(events, (Events{"L.load", "A.willDisappear", "L.willAppear"}));
    // Just short of the end, so still only the three calls made at the start.
    advance(ui::Window::kTransitionDuration - 0.01);
    EXPECT_EQ(events.size(), 3u);
    advance(1);
    EXPECT_EQ(events, (Events{"L.load", "A.willDisappear", "L.willAppear", "L.didAppear",
                              "A.didDisappear"}));
    EXPECT_EQ(a->view()->window(), nullptr);
    // A made the call, but its navigation controller counts as the presenter, since the flow
    // covers that whole controller.
    EXPECT_EQ(login->presentingViewController(), nav);

    events.clear();
    bool completed = false;
    // `login` presented nothing itself, so the request has to find its way to the flow that
    // contains it. The completion runs once the slide is over, not at the call.
    login->dismissViewController(true, [&] { completed = true; });  // from inside the flow
    EXPECT_FALSE(completed);
    advance(1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(events, (Events{"L.willDisappear", "A.willAppear", "L.didDisappear", "A.didAppear"}));
    EXPECT_EQ(a->view()->window(), window.get());
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

TEST_F(LifecycleTest, ReplacingTheRootTakesWhatItPresentedOffTheWindow) {
    auto b = std::make_shared<Recorder>("B");
    auto c = std::make_shared<Recorder>("C");
    // Makes a chain of two: the navigation controller presents B and B presents C. A and B have
    // therefore disappeared before the list is cleared.
    a->presentViewController(b, false);
    b->presentViewController(c, false);
    events.clear();

    auto next = std::make_shared<Recorder>("N");
    window->setRootViewController(next);
    // Only the screen on top was seen, so only it disappears.
    EXPECT_EQ(events, (Events{"C.willDisappear", "C.didDisappear", "N.load", "N.willAppear",
                              "N.didAppear"}));
    // One subview means that the views of the old root and of both presented screens are gone,
    // leaving N's alone.
    EXPECT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(next->view()->superview().get(), window.get());
    for (const auto& gone : {std::static_pointer_cast<ui::ViewController>(a),
                             std::static_pointer_cast<ui::ViewController>(b),
                             std::static_pointer_cast<ui::ViewController>(c)})
        EXPECT_EQ(gone->view()->window(), nullptr);
    // The links are cut at both ends of the chain; a controller that still had a presented one
    // would refuse to present again.
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentingViewController(), nullptr);
    EXPECT_EQ(c->presentingViewController(), nullptr);

    // The new root presents as any root does.
    auto d = std::make_shared<Recorder>("D");
    next->presentViewController(d, false);
    EXPECT_EQ(next->presentedViewController(), d);
}

// The second push arrives before any time has passed, so the first is finished on the spot:
// A.didDisappear and B.didAppear come before C.load. Each controller still gets its calls in full
// pairs.
TEST_F(LifecycleTest, ASecondTransitionCompletesTheFirstBeforeStarting) {
    auto b = std::make_shared<Recorder>("B");
    auto c = std::make_shared<Recorder>("C");
    nav->pushViewController(b, true);
    nav->pushViewController(c, true);
    advance(1);
    EXPECT_EQ(events, (Events{"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear",
                              "B.didAppear", "C.load", "B.willDisappear", "C.willAppear",
                              "B.didDisappear", "C.didAppear"}));
}

TEST_F(LifecycleTest, PresentingTwiceIsRefusedLikeThePlatform) {
    auto b = std::make_shared<Recorder>("B");
    auto c = std::make_shared<Recorder>("C");
    a->presentViewController(b, false);
    a->presentViewController(c, false);
    // The first presentation stands, and the refused controller is not even loaded.
    EXPECT_EQ(nav->presentedViewController(), b);
    EXPECT_FALSE(c->isViewLoaded());
}

// A window on a real screen, shown with `root`: the root appears once the host has painted the
// window. Gone, it gives the screen back to the fixture's window.
struct WindowOnScreen {
    std::shared_ptr<ui::Window> window = ui::Window::create(ui::Screen::bounds());
    std::shared_ptr<ui::Window> fixtureWindow;
    WindowOnScreen(std::shared_ptr<ui::ViewController> root, std::shared_ptr<ui::Window> fixture)
        : fixtureWindow(std::move(fixture)) {
        // This setting is static and so shared by all windows. It is turned on before this window
        // gets its root and is shown, and the destructor turns it off again, or windows in later
        // tests would wait for a paint too.
        ui::Window::setAppearanceWaitsForScreen(true);
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
    }
    ~WindowOnScreen() {
        ui::Window::setAppearanceWaitsForScreen(false);
        window->setRootViewController(nullptr);
        fixtureWindow->makeKeyAndVisible();
    }
};

// On a real screen a window's root appears once the host has painted the window; a root
// replaced before that never appeared, and one set while waiting waits too.
TEST_F(LifecycleTest, WhereTheScreenPaintsTheRootAppearsOnceTheWindowIsShown) {
    auto first = std::make_shared<Recorder>("F");
    // Must live to the end of the test, since its destructor hands the screen back to the
    // fixture's window.
    const WindowOnScreen shown(first, window);
    const auto& onScreen = shown.window;
    // F.didAppear is held back until the paint is reported.
    EXPECT_EQ(events, (Events{"F.load", "F.willAppear"}));
    EXPECT_TRUE(onScreen->isWaitingForScreen());

    auto second = std::make_shared<Recorder>("S");
    onScreen->setRootViewController(second);
    // F was told it would appear, so it also hears that it disappears, but it gets no didAppear in
    // between.
    EXPECT_EQ(events, (Events{"F.load", "F.willAppear", "F.willDisappear", "F.didDisappear",
                              "S.load", "S.willAppear"}));
    onScreen->didShowOnScreen();
    onScreen->didShowOnScreen();  // later paints change nothing
    EXPECT_EQ(events.back(), "S.didAppear");
    // Looking at the last event alone would miss a repeated call, so the calls are counted.
    EXPECT_EQ(std::count(events.begin(), events.end(), "S.didAppear"), 1);
    EXPECT_FALSE(onScreen->isWaitingForScreen());
}

// A screen presented (sliding up) over a root still waiting for the window's first paint, as the
// launch screen moves on when the advertisement's answer comes first: the paint does not end
// the root's leaving before the slide ends.
TEST_F(LifecycleTest, APaintDuringASlideBeforeTheFirstFrameKeepsTheOrderOfTheCalls) {
    auto first = std::make_shared<Recorder>("F");
    const WindowOnScreen shown(first, window);
    const auto& onScreen = shown.window;
    auto next = std::make_shared<Recorder>("N");
    first->presentViewController(next, true);
    // The paint is reported while the slide is at its very start. It must add nothing by itself: F
    // gets no didAppear, and both closing calls wait for the slide and keep the order of any
    // presentation.
    onScreen->didShowOnScreen();
    advance(ui::Window::kTransitionDuration);
    EXPECT_EQ(events, (Events{"F.load", "F.willAppear", "N.load", "F.willDisappear", "N.willAppear",
                              "N.didAppear", "F.didDisappear"}));
    EXPECT_FALSE(onScreen->isWaitingForScreen());
}

TEST_F(LifecycleTest, ThePortraitAppNeverRotates) {
    // False is the refusal. Upside down is tried as well, because it is a portrait position too.
    EXPECT_FALSE(window->rotateDevice(ui::ViewController::LandscapeLeft));
    EXPECT_FALSE(window->rotateDevice(ui::ViewController::PortraitUpsideDown));
}

}  // namespace
