/*
 * Puts the home screen's two bottom bars, the service-type selector and the footer, into a bare
 * test window and drives them by taps, without the home screen itself. Small listeners stand in as
 * delegates and note what they are told in order, so one comparison checks both the values and the
 * number of calls. The expected positions are worked out from the width given, which is why each
 * test fixes the width of the bar or the screen before it measures anything.
 */
#include <gtest/gtest.h>

#include "platform/ui/Screen.h"
#include "src/ride/JNDacheTypeSelectView.h"
#include "src/ride/ZRHomaPageFooterView.h"
#include "tests/support/UiTest.h"
#include "tests/support/UserActions.h"

namespace {

struct TypeListener : JNDacheTypeSelectViewDelegate {
    // Keeps the order of the calls, so a missing, doubled or swapped report changes the list.
    std::vector<long> taps;
    void jnDacheTypeSelectView(JNDacheTypeSelectView&, long index) override {
        taps.push_back(index);
    }
};

struct FooterListener : ZRHomaPageFooterViewDelegate {
    std::vector<int> tags;
    void ClickHomePageFooterViewWhickButton(const std::shared_ptr<ui::Button>& b) override {
        tags.push_back(b->tag());
    }
};

class BottomBarsTest : public test::UiTest {
  protected:
    // Gives the selector its frame and lets a second pass before returning it, so the callers
    // measure a bar that is laid out and at rest.
    std::shared_ptr<JNDacheTypeSelectView> makeSelector(double width) {
        auto selector = JNDacheTypeSelectView::initWithTitles(
            {"约租车", "出租车", "代驾"},
            {"dache_type_vip_car", "dache_type_taxi", "dache_type_driver"});
        selector->setFrame({0, 500, width, 75});
        window->addSubview(selector);
        advance(1);
        return selector;
    }
};

TEST_F(BottomBarsTest, TheSelectorCentresItsDotsAndStartsOnTheTaxiQuietly) {
    auto listener = std::make_shared<TypeListener>();
    auto selector = makeSelector(375);
    selector->delegate = listener;
    // Each dot is 26 wide and the step is 96, so the centres are 91.5, 187.5 and 283.5. The middle
    // one is half of 375, and 78.5 is left free on both sides.
    const double lefts[] = {78.5, 174.5, 270.5};
    for (int i = 0; i < 3; ++i) {
        auto button = selector->viewWithTag(JNDacheTypeSelectView::kButtonTagBase + i);
        ASSERT_TRUE(button);
        EXPECT_NEAR(button->frame().minX(), lefts[i], 1e-9);
        EXPECT_EQ(button->frame().size, (ui::Size{26, 26}));
    }
    EXPECT_EQ(selector->selectedIndex(), 1);
    EXPECT_EQ(selector->currentTypeImageView()->image(), ui::Image::named("dache_type_taxi"));
    EXPECT_EQ(selector->currentTypeImageView()->center(),
              selector->viewWithTag(JNDacheTypeSelectView::kButtonTagBase + 1)->center());
    EXPECT_TRUE(listener->taps.empty());
}

TEST_F(BottomBarsTest, EveryTapTellsTheDelegateAndTheIconSlidesToTheTappedDot) {
    auto listener = std::make_shared<TypeListener>();
    auto selector = makeSelector(375);
    selector->delegate = listener;
    auto vip = selector->viewWithTag(JNDacheTypeSelectView::kButtonTagBase);
    auto taxi = selector->viewWithTag(JNDacheTypeSelectView::kButtonTagBase + 1);
    // Taken before any tap, as the place the icon must keep when the taxi is chosen again.
    const auto before = selector->currentTypeImageView()->frame();
    ASSERT_TRUE(test::tap(taxi));  // already chosen: the icon stays, the delegate still hears
    EXPECT_EQ(selector->currentTypeImageView()->frame(), before);
    ASSERT_TRUE(test::tap(vip));
    // The icon moves in an animation, so its centre is compared only after this time has passed.
    advance(0.3);
    EXPECT_EQ(selector->currentTypeImageView()->center(), vip->center());
    EXPECT_EQ(selector->currentTypeImageView()->image(), ui::Image::named("dache_type_vip_car"));
    // The first entry is the tap on the taxi, which changed nothing on the screen; the second is
    // the VIP car.
    EXPECT_EQ(listener->taps, (std::vector<long>{1, 0}));
    // Out of range is not a choice.
    selector->setSelectedIndex(7);
    EXPECT_EQ(selector->selectedIndex(), 0);
}

TEST_F(BottomBarsTest, TheFooterScalesWithTheScreenAndPassesEveryTap) {
    // Set before the footer is created, so that it is built for the narrow screen. The frame below
    // stands on the bottom edge: 503 + 65 = 568.
    ui::Screen::setSize({320, 568});
    auto footer = ZRHomaPageFooterView::create();
    auto listener = std::make_shared<FooterListener>();
    footer->delegate = listener;
    footer->setFrame({0, 503, 320, 65});
    window->addSubview(footer);
    advance(0);
    // The sizes shrink with the width: 48 × 320 / 375 = 40.96, and the margin 20 × 320 / 375 =
    // 17.0667.
    EXPECT_NEAR(footer->btnPhone->frame().height(), 40.96, 1e-9);
    // The button lies inside a container, so the left margin is read from its superview.
    EXPECT_NEAR(footer->btnAdd->superview()->frame().minX(), 17.0667, 1e-4);
    EXPECT_NEAR(footer->btnAdd->frame().width(), 40.96, 1e-9);
    for (const auto& b : {footer->btnAdd, footer->btnNowUseCar, footer->btnPhone}) {
        ASSERT_TRUE(test::tap(b));
    }
    // The tags follow the order of the taps above: 1 for btnAdd, 2 for btnNowUseCar and 3 for
    // btnPhone.
    EXPECT_EQ(listener->tags, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(footer->btnNowUseCar->currentTitle(), "现在用车");
    EXPECT_EQ(footer->btnPhone->currentTitle(), "电话约车");
}

}  // namespace
