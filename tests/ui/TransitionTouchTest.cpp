// A screen change takes no touches: a second tap of a double tap, given while the next screen
// slides in, would land on whatever of that screen lies under the finger (a star of the rating,
// the car-type selector). Touches reach the new screen once it is in place.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/UiTest.h"

namespace {

// Where every screen of the test has a button.
constexpr ui::Point kButtonSpot{187, 300};

// A screen with one button at kButtonSpot that counts its taps.
class Page : public ui::ViewController {
  public:
    explicit Page(std::map<std::string, int>& taps, std::string name)
        : taps_(taps), name_(std::move(name)) {}
    void viewDidLoad() override {
        auto button = ui::Button::create(ui::Button::Type::Custom, {87, 200, 200, 200});
        button->addTarget(ui::Control::Event::TouchUpInside,
                          [this](ui::Control&) { ++taps_[name_]; });
        view()->addSubview(button);
    }

  private:
    std::map<std::string, int>& taps_;
    std::string name_;
};

class TransitionTouchTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        a = std::make_shared<Page>(taps, "A");
        b = std::make_shared<Page>(taps, "B");
        nav = ui::NavigationController::create(a);
        show(nav);
    }

    // A tap given straight to the window, as the host gives it: no waiting for the screen.
    void tapNow(ui::Point at = kButtonSpot) {
        window->sendTouch(ui::Touch::Phase::Began, at);
        window->sendTouch(ui::Touch::Phase::Ended, at);
    }

    std::map<std::string, int> taps;
    std::shared_ptr<Page> a, b;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(TransitionTouchTest, ATapDuringAScreenChangeReachesNothingAndLandsOnceItEnded) {
    std::shared_ptr<Page> modal;
    struct Case {
        const char* change;
        std::function<void()> before;  // not animated: the screens the change starts from
        std::function<void()> start;   // the animated change
        const char* landsOn;           // the screen in place after it
    };
    const Case cases[] = {
        {"push", [] {}, [&] { nav->pushViewController(b, true); }, "B"},
        {"pop", [&] { nav->pushViewController(b, false); }, [&] { nav->popViewController(true); },
         "A"},
        {"present", [&] { modal = std::make_shared<Page>(taps, "modal"); },
         [&] { nav->presentViewController(modal, true); }, "modal"},
        {"dismiss",
         [&] {
             modal = std::make_shared<Page>(taps, "modal");
             nav->presentViewController(modal, false);
         },
         [&] { modal->dismissViewController(true); }, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        nav->setViewControllers({a}, false);
        c.before();
        settle();
        taps.clear();

        c.start();
        tapNow();
        advance(ui::Window::kTransitionDuration / 2);
        tapNow();
        EXPECT_EQ(taps, (std::map<std::string, int>{}));

        advance(ui::Window::kTransitionDuration);
        ASSERT_FALSE(window->isInTransition());
        tapNow();
        EXPECT_EQ(taps, (std::map<std::string, int>{{c.landsOn, 1}}));
        if (modal && modal->presentingViewController()) modal->dismissViewController(false);
        settle();
    }
}

// A finger already down when a screen change starts (a driver's answer pushes the next screen)
// is let go of: lifted during the change, it taps neither screen.
TEST_F(TransitionTouchTest, AFingerDownWhenAChangeStartsTapsNothing) {
    // A point that stays on A's button while A moves aside.
    const ui::Point held{120, 300};
    window->sendTouch(ui::Touch::Phase::Began, held);
    nav->pushViewController(b, true);
    window->sendTouch(ui::Touch::Phase::Ended, held);
    advance(ui::Window::kTransitionDuration);
    window->sendTouch(ui::Touch::Phase::Ended, held);
    EXPECT_EQ(taps, (std::map<std::string, int>{}));

    tapNow();
    EXPECT_EQ(taps, (std::map<std::string, int>{{"B", 1}}));
}

}  // namespace
