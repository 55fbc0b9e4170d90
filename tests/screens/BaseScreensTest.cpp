/*
 * Checks what the base screens give to those built on them: page-view logging, bar buttons that
 * follow the sign-in flag, the back button and the loading overlay. The fixture points the
 * standard defaults at a temporary file before it builds any screen, then shows a named home
 * screen inside a navigation controller. Tests change the sign-in flag or push a child screen and
 * read the navigation items back. The last test stands apart from the fixture and covers the
 * replaceable maker of the home screen, which is global and is cleared again at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "platform/base/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Application.h"
#include "src/model/ZRLoginDefault.h"
#include "src/screens/BaseChildViewController.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/HomeScreen.h"
#include "src/screens/KWBBackLoadView.h"
#include "tests/support/UiTest.h"
#include "tests/support/UserActions.h"

namespace {

using sdk::Analytics;
using Event = Analytics::PageEvent;

class BaseScreensTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Analytics::clear();
        // The process id in the file name keeps test processes running at the same time from
        // sharing one store.
        defaultsFile = std::filesystem::temp_directory_path() /
                       ("base-screens-" + std::to_string(::getpid()) + ".json");
        base::UserDefaults::setStandard(std::make_shared<base::UserDefaults>(defaultsFile));
        home = std::make_shared<BaseViewController>();
        home->setLogPageViewName("首页");
        nav = BaseNavViewController::create(home);
        show(nav);
    }
    void TearDown() override {
        // The screens are taken down while the defaults still exist. The store is let go next, and
        // its file is deleted last.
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
    // The back button is the second left item. The first is a spacer without a view, so index 0
    // would give nothing to tap.
    ASSERT_TRUE(test::tap(std::dynamic_pointer_cast<ui::View>(
        child->navigationItem().leftBarButtonItems()[1]->customView())));
    advance(1);
    EXPECT_EQ(nav->topViewController(), home);
    // The child was given no name, so its two events carry an empty one. The home screen begins
    // twice because returning to it counts as another appearance.
    EXPECT_EQ(Analytics::pageEvents(), (std::vector<Event>{{Event::Kind::Begin, "首页"},
                                                           {Event::Kind::End, "首页"},
                                                           {Event::Kind::Begin, ""},
                                                           {Event::Kind::End, ""},
                                                           {Event::Kind::Begin, "首页"}}));
}

TEST_F(BaseScreensTest, BarButtonsFollowTheSignInFlagAndNeverDoubleUp) {
    // The doubled true asks for the signed-in buttons twice running, where appending instead of
    // replacing would leave two on a side. The outer values cover the change in both directions.
    for (bool state : {false, true, true, false}) {
        ZRLoginDefault::changeLoingState(state);
        // The call does more than answer: it also rebuilds the bar items, so the items are read
        // after it.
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

// Records which bar-button hook a tap reached.
class HookScreen : public BaseViewController {
  public:
    std::vector<int> taps;
    // The two right-hand hooks receive no sender, so they record the tag of their button as a
    // constant. The left hook records the real tag, and a test can compare all three with the
    // expected tag in the same way.
    void rightItemClick() override { taps.push_back(20); }
    void leftItemClick(ui::Button& sender) override { taps.push_back(sender.tag()); }
    void riItemClick() override { taps.push_back(30); }
};

TEST_F(BaseScreensTest, EachBarButtonHasItsSizeInsetsAndHook) {
    auto screen = std::make_shared<HookScreen>();
    const double statusBar = ui::Application::sharedApplication().statusBarFrame().height();
    struct Case {
        bool signedIn;
        bool left;
        int tag;
        ui::Rect frame;
        ui::EdgeInsets insets;
    };
    for (const Case& c :
         std::vector<Case>{{false, false, 20, {0, statusBar, 60, 44}, {}},
                           {true, true, 10, {0, statusBar, 44, 44}, {9.5, 0, 9.5, 19}},
                           {true, false, 30, {0, statusBar, 44, 44}, {9.5, 19, 9.5, 0}}}) {
        ZRLoginDefault::changeLoingState(c.signedIn);
        // The result is not needed here; the call is made to rebuild the buttons for the flag just
        // set.
        screen->isLogin();
        const auto& items = c.left ? screen->navigationItem().leftBarButtonItems()
                                   : screen->navigationItem().rightBarButtonItems();
        ASSERT_EQ(items.size(), 1u);
        auto button = std::dynamic_pointer_cast<ui::Button>(items[0]->customView());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->tag(), c.tag);
        EXPECT_EQ(button->frame(), c.frame) << c.tag;
        EXPECT_EQ(button->imageEdgeInsets(), c.insets) << c.tag;
        screen->taps.clear();
        // This screen is not placed in a window, so the event goes to the button directly instead
        // of through a tap.
        button->sendActions(ui::Control::Event::TouchUpInside);
        EXPECT_EQ(screen->taps, std::vector<int>{c.tag});
    }
    ZRLoginDefault::changeLoingState(false);
    screen->isLogin();
    auto login = std::static_pointer_cast<ui::Button>(
        screen->navigationItem().rightBarButtonItems()[0]->customView());
    EXPECT_EQ(login->currentTitle(), "一键登录");
    EXPECT_EQ(login->titleLabel()->font(), ui::Font::system(14));
    EXPECT_EQ(login->currentTitleColor(), ui::Color::white());
}

TEST_F(BaseScreensTest, TheBackButtonSitsEightPointsFurtherOut) {
    auto child = std::make_shared<BaseChildViewController>();
    nav->pushViewController(child, false);
    settle();
    const auto& items = child->navigationItem().leftBarButtonItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->customView(), nullptr);
    // A spacer of negative width pulls the next item outwards, which is why the button's x below
    // is the bar's margin less 8.
    EXPECT_EQ(items[0]->width(), -8);
    auto back = std::dynamic_pointer_cast<ui::Button>(items[1]->customView());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame().x(), ui::NavigationBar::kMargin - 8);
    EXPECT_EQ(back->frame().size, (ui::Size{30, 44}));
    EXPECT_EQ(back->imageEdgeInsets(), (ui::EdgeInsets{6, 0, 8, 0}));
    EXPECT_TRUE(back->currentImage());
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
    // The screen's own view gets an overlay 64 points shorter than itself, while the separate 200
    // by 100 view is covered in full.
    EXPECT_EQ(overlay->frame().height(), own->frame().height() - 64);
    EXPECT_EQ(std::dynamic_pointer_cast<KWBBackLoadView>(other->subviews().back())->frame(),
              (ui::Rect{0, 0, 200, 100}));
    EXPECT_TRUE(overlay->loadView()->loadingIV()->isAnimating());
    EXPECT_EQ(overlay->loadView()->loadingIV()->animationImages().size(), 8u);
    // One cycle of the eight frames takes 2 seconds, then it starts again.
    auto iv = overlay->loadView()->loadingIV();
    const int start = iv->currentFrameIndex();
    advance(1);
    // Eight frames in 2 seconds make 0.25 seconds a frame, so one second moves 4 frames on. The
    // remainder handles the wrap: from frame 6 the next reading is 2.
    EXPECT_EQ(iv->currentFrameIndex(), (start + 4) % 8);
    advance(1);
    EXPECT_EQ(iv->currentFrameIndex(), start);
    EXPECT_EQ(overlay->loadView()->center(), overlay->bounds().center());
    // The overlay is clear but the view under it cannot be used.
    auto under = ui::Button::create(ui::Button::Type::Custom, {0, 0, 100, 100});
    int taps = 0;
    under->addTarget(ui::Control::Event::TouchUpInside, [&](ui::Control&) { ++taps; });
    // Index 0 puts the button beneath the overlay, so a tap inside its bounds has to be stopped by
    // the overlay to leave the count at 0.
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
    // The pointer held here keeps the overlay alive after its removal, so the test can still see
    // that the animation was stopped too.
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_FALSE(overlay->loadView()->loadingIV()->isAnimating());
}

TEST(HomeScreenMakerTest, WithoutARegisteredMakerAskingForTheHomeScreenFailsSayingSo) {
    HomeScreen::setMaker({});
    try {
        HomeScreen::make();
        // Reached only when no exception was thrown; without it the test would pass silently in
        // that case.
        ADD_FAILURE() << "made a home screen with no maker";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("home screen"), std::string::npos) << e.what();
    }
    auto screen = std::make_shared<BaseViewController>();
    HomeScreen::setMaker([screen] { return screen; });
    EXPECT_EQ(HomeScreen::make(), screen);
    // The maker holds the screen it captured, so clearing it releases that screen and leaves no
    // maker for later tests.
    HomeScreen::setMaker({});
}

}  // namespace
