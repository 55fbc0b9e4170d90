/*
 * Checks the transient messages laid over a screen: toasts, the busy indicator and the small text
 * box. The fixture collects log lines in a vector, so a text that is dropped can be told from one
 * that is shown by both the returned pointer and what was logged. Timing is checked by moving the
 * test clock forward with advance to just before and just after a change.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "src/common/Hint.h"
#include "src/common/KWBAlertHUDView.h"
#include "src/screens/BaseViewController.h"
#include "tests/support/UiTest.h"

namespace {

class HintTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        base::Log::setSink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is destroyed.
        base::Log::setSink(nullptr);
        UiTest::TearDown();
    }
    std::vector<std::string> lines;
};

TEST_F(HintTest, NetworkFailureTextsAndEmptyTextsAreDropped) {
    struct Case {
        std::string text;
        bool shown;
        std::string logged;
    };
    // Texts are matched whole: the last case differs from the third by one trailing space and is
    // shown. The first is logged as 00000 instead of its own text, and the empty one logs nothing.
    for (const Case& c :
         std::vector<Case>{{"未能找到使用指定主机名的服务器。", false, "00000"},
                           {"未查询到司机位置信息", false, "未查询到司机位置信息"},
                           {"链接服务器出错", false, "链接服务器出错"},
                           {"服务器异常，请稍候重试", false, "服务器异常，请稍候重试"},
                           {"", false, ""},
                           {"链接服务器出错 ", true, ""}}) {
        lines.clear();
        EXPECT_EQ(Hint::showHint(c.text) != nullptr, c.shown) << c.text;
        if (c.logged.empty()) {
            EXPECT_TRUE(lines.empty()) << c.text;
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], c.logged);
        }
    }
    // The offset variant shows even an empty box.
    EXPECT_TRUE(Hint::showHint("", -300.0f));
}

TEST_F(HintTest, ToastSitsFiftyPointsAboveTheBottomAndHidesItself) {
    ui::Screen::setSize({320, 568});
    window->setFrame({0, 0, 320, 568});
    auto toast = Hint::showHint("已发送");
    auto moved = Hint::showHint("已发送", -300.0f);
    settle();
    // 568 - 50 = 518, and the offset of -300 moves the second box up to 218.
    EXPECT_EQ(toast->box()->frame().midY(), 518);
    EXPECT_EQ(moved->box()->frame().midY(), 218);
    EXPECT_FALSE(toast->isUserInteractionEnabled());
    EXPECT_EQ(toast->mode(), ui::ProgressHUD::Mode::Text);
    EXPECT_EQ(toast->margin(), 10);
    advance(Hint::kToastSeconds - 0.1);
    EXPECT_TRUE(toast->isShowing());
    advance(0.1 + ui::ProgressHUD::kFadeDuration);
    EXPECT_EQ(toast->superview(), nullptr);
}

TEST_F(HintTest, BusyIndicatorIsKeptPerScreenAndHiddenInPlace) {
    auto screen = std::make_shared<BaseViewController>();
    show(screen);
    screen->hideHud();  // nothing shown yet: nothing happens
    screen->showHudInView(screen->view(), "加载中...");
    auto first = screen->HUD();
    screen->showHudInView(screen->view(), "加载中...");
    // A second show replaces the stored indicator without hiding the earlier one, so hideHud
    // reaches just the newer.
    ASSERT_NE(screen->HUD(), first);
    screen->hideHud();
    advance(1);
    EXPECT_TRUE(screen->HUD()->isHidden());
    EXPECT_EQ(screen->HUD()->superview(), screen->view());
    EXPECT_FALSE(first->isHidden());  // the first one is no longer referenced and stays
}

TEST_F(HintTest, BoxSizesToItsTextAndOnlyOneStaysPerView) {
    auto v = ui::View::create({0, 0, 320, 400});
    window->addSubview(v);
    Hint::showAlertHudInView(v, "OK");
    Hint::showAlertHudInView(v, "second");
    ASSERT_EQ(v->subviews().size(), 1u);
    auto box = std::dynamic_pointer_cast<KWBAlertHUDView>(v->subviews()[0]);
    ASSERT_TRUE(box);
    const ui::Size text = ui::TextMeasurer::current().measure("OK", ui::Font::boldSystem(15));
    // The size is that of "OK" plus 10 points on each side, so the first box stayed and "second"
    // was dropped.
    EXPECT_EQ(box->frame().size, (ui::Size{text.width + 20, text.height + 20}));
    settle();
    EXPECT_EQ(box->center(), (ui::Point{160, 200}));
    advance(1.6);
    // The shrink is already set while the box is still attached; it leaves between 2.1 and 2.2
    // seconds after settling.
    EXPECT_EQ(box->transform(), ui::AffineTransform::scale(0.8, 0.8));
    EXPECT_EQ(box->superview(), v);
    advance(0.5);
    EXPECT_EQ(box->superview(), v);
    advance(0.1);
    EXPECT_EQ(box->superview(), nullptr);
    EXPECT_EQ(box->alpha(), 0.8);

    EXPECT_EQ(KWBAlertHUDView::create("", 300)->frame(), (ui::Rect{0, 0, 20, 20}));

    auto wide = KWBAlertHUDView::create(std::string(100, 'x') + " end", 300);
    EXPECT_EQ(wide->frame().width(), 300);
    // The 300 limit less 20 of margins leaves 280 for the text.
    EXPECT_LE(wide->textLabel()->frame().width(), 280);
}

}  // namespace
