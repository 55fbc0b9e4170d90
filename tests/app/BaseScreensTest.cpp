/*
 * Checks the shared behaviour of the base screens: page-view reporting, navigation bar buttons,
 * back button placement and the loading overlay. Each test starts with a named root screen already
 * shown in a navigation controller, then pushes, signs in or out, or shows overlays, and reads the
 * result from the view tree or the recorded analytics events. Events and standard defaults are
 * process-wide, so the fixture resets them around every test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/base/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "src/app/BaseChildViewController.h"
#include "src/app/BaseNavViewController.h"
#include "src/app/KWBBackLoadView.h"
#include "src/model/ZRLoginDefault.h"
#include "tests/support/UiTest.h"
#include "tests/support/UserActions.h"

namespace {

using sdk::Analytics;
using Event = Analytics::PageEvent;

class BaseScreensTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // Must come before show(), whose first appearance is already recorded as a Begin event
        // that the exact list comparison expects.
        Analytics::clear();
        // The process id keeps test processes running in parallel off each other's file; tests
        // within one process reuse the name, so TearDown deletes it.
        defaultsFile = std::filesystem::temp_directory_path() /
                       ("base-screens-" + std::to_string(::getpid()) + ".json");
        base::UserDefaults::setStandard(std::make_shared<base::UserDefaults>(defaultsFile));
        home = std::make_shared<BaseViewController>();
        home->setLogPageViewName("首页");
        nav = BaseNavViewController::create(home);
        show(nav);
    }
    void TearDown() override {
        // The screens go first, while the defaults are still installed; the file is deleted last,
        // once the fixture has let go of the defaults.
        UiTest::TearDown();
        base::UserDefaults::setStandard(nullptr);
        std::filesystem::remove(defaultsFile);
    }
    std::filesystem::path defaultsFile;
    std::shared_ptr<BaseViewController> home;
    std::shared_ptr<BaseNavViewController> nav;
};

TEST_F(BaseScreensTest, PageViewsAreReportedOnEveryAppearanceUnderTheScreensName) {
    auto child = std::make_shared<BaseChildViewController>();
    nav->pushViewController(child, true);
    advance(1);
    ASSERT_TRUE(test::tap(std::dynamic_pointer_cast<ui::View>(
        child->navigationItem().leftBarButtonItems()[1]->customView())));
    advance(1);
    EXPECT_EQ(nav->topViewController(), home);
    // Showing home gives the first Begin; the push ends home and begins the child, whose name is
    // empty because none was set; going back ends the child and begins home again.
    EXPECT_EQ(Analytics::pageEvents(), (std::vector<Event>{{Event::Kind::Begin, "首页"},
                                                           {Event::Kind::End, "首页"},
                                                           {Event::Kind::Begin, ""},
                                                           {Event::Kind::End, ""},
                                                           {Event::Kind::Begin, "首页"}}));
}

TEST_F(BaseScreensTest, BarButtonsFollowTheSignInFlagAndNeverDoubleUp) {
    // The repeated true would expose buttons being appended instead of replaced: the left count
    // must stay 1. The final false checks that signing out removes the left button again.
    for (bool state : {false, true, true, false}) {
        ZRLoginDefault::changeLoingState(state);
        EXPECT_EQ(home->isLogin(), state);
        const auto& left = home->navigationItem().leftBarButtonItems();
        const auto& right = home->navigationItem().rightBarButtonItems();
        ASSERT_EQ(right.size(), 1u);
        EXPECT_EQ(left.size(), state ? 1u : 0u);
        EXPECT_EQ(right[0]->customView()->tag(), state ? 30 : 20);
        if (state) {
            EXPECT_EQ(left[0]->customView()->tag(), 10);
        }
    }
    settle();
    EXPECT_TRUE(test::findByText(nav->navigationBar(), "一键登录"));
}

TEST_F(BaseScreensTest, TheBackButtonSitsEightPointsFurtherOut) {
    auto child = std::make_shared<BaseChildViewController>();
    nav->pushViewController(child, false);
    settle();
    auto back = child->navigationItem().leftBarButtonItems()[1]->customView();
    EXPECT_EQ(back->frame().x(), ui::NavigationBar::kMargin - 8);
    EXPECT_FALSE(nav->navigationBar()->isTranslucent());
    EXPECT_FALSE(window->rotateDevice(ui::ViewController::LandscapeRight));
}

TEST_F(BaseScreensTest, OneLoadingOverlayPerViewWithTheHeightRule) {
    auto own = home->view();
    home->showLoadViewOnView(own);
    home->showLoadViewOnView(own);
    auto other = ui::View::create({0, 0, 200, 100});
    home->showLoadViewOnView(other);
    int count = 0;
    std::shared_ptr<KWBBackLoadView> overlay;
    for (const auto& s : own->subviews())
        if (auto o = std::dynamic_pointer_cast<KWBBackLoadView>(s)) overlay = o, ++count;
    ASSERT_EQ(count, 1);
    // The overlay stops 64 points short on the screen's own view, yet covers the 200 by 100 view
    // entirely.
    EXPECT_EQ(overlay->frame().height(), own->frame().height() - 64);
    EXPECT_EQ(std::dynamic_pointer_cast<KWBBackLoadView>(other->subviews().back())->frame(),
              (ui::Rect{0, 0, 200, 100}));
    EXPECT_TRUE(overlay->loadView()->loadingIV()->isAnimating());
    EXPECT_EQ(overlay->loadView()->loadingIV()->animationImages().size(), 8u);
    // One cycle of the eight frames takes 2 seconds, then it starts again.
    auto iv = overlay->loadView()->loadingIV();
    const int start = iv->currentFrameIndex();
    advance(1);
    // Eight frames in 2 seconds is 0.25 s each, so one second moves four frames: from frame 6 it
    // wraps to (6 + 4) % 8 = 2.
    EXPECT_EQ(iv->currentFrameIndex(), (start + 4) % 8);
    advance(1);
    EXPECT_EQ(iv->currentFrameIndex(), start);
    EXPECT_EQ(overlay->loadView()->center(), overlay->bounds().center());
    // The overlay is clear but the view under it cannot be used.
    auto under = ui::Button::create(ui::Button::Type::Custom, {0, 0, 100, 100});
    int taps = 0;
    under->addTarget(ui::Control::Event::TouchUpInside, [&](ui::Control&) { ++taps; });
    // Index 0 puts the button beneath the overlay, so the tap at its middle has to be swallowed
    // for the count to stay 0.
    own->insertSubview(under, 0);
    test::tapAt(under, {50, 50});
    EXPECT_EQ(taps, 0);
    // Shown again after other views were added over it: the same overlay comes to the front.
    own->addSubview(ui::View::create({0, 0, 10, 10}));
    home->showLoadViewOnView(own);
    EXPECT_EQ(own->subviews().back(), overlay);
    auto idle = ui::View::create();
    home->hideLoadViewOnView(idle);  // nothing to remove
    home->hideLoadViewOnView(own);
    // The local shared pointer keeps the overlay alive after its removal, so its animation state
    // can still be read.
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_FALSE(overlay->loadView()->loadingIV()->isAnimating());
}

}  // namespace
