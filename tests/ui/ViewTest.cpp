/*
 * Checks the view layer from the tree upwards: parentage and order, hit testing, coordinate
 * conversion, constraint layout, recorded drawing, animation, touches and button appearance. Tests
 * that need touches or window coordinates put their views in the fixture's window, while pure
 * layout and state tests work on detached views. Layout results are read after layoutIfNeeded, and
 * animation time moves when the test advances the clock.
 */
#include <gtest/gtest.h>

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/Label.h"
#include "tests/support/UiTest.h"
#include "tests/support/UserActions.h"

namespace {

using ui::Rect;
using ui::View;

class ViewTest : public test::UiTest {};

TEST_F(ViewTest, TreeOperationsKeepOrderAndOneParent) {
    auto root = View::create({0, 0, 100, 100});
    auto a = View::create(), b = View::create(), c = View::create();
    root->addSubview(a);
    root->addSubview(b);
    // Index 0 is the back of the stack and the last element the front, so c goes behind a and b
    // here and later moves to the end.
    root->insertSubview(c, 0);
    EXPECT_EQ(root->subviews(), (std::vector<ui::ViewPtr>{c, a, b}));
    root->bringSubviewToFront(*c);
    EXPECT_EQ(root->subviews().back(), c);
    auto other = View::create();
    other->addSubview(a);  // moving a view takes it from its old parent
    EXPECT_EQ(root->subviews().size(), 2u);
    EXPECT_EQ(a->superview(), other);
    b->setTag(7);
    EXPECT_EQ(root->viewWithTag(7), b);
    EXPECT_EQ(root->viewWithTag(8), nullptr);
}

TEST_F(ViewTest, HitTestSkipsHiddenTransparentAndNonInteractiveViews) {
    auto root = View::create({0, 0, 200, 200});
    window->addSubview(root);
    auto back = View::create({0, 0, 100, 100});
    auto front = View::create({50, 50, 100, 100});
    root->addSubview(back);
    root->addSubview(front);
    // The point (60, 60) lies in both back and front, so the answer shows which of the two is
    // passed over after each change.
    EXPECT_EQ(window->hitTest({60, 60}), front);
    front->setHidden(true);
    EXPECT_EQ(window->hitTest({60, 60}), back);
    front->setHidden(false);
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({60, 60}), back);
    // back ends at 100 and front still takes no touches, so the hit falls through to their parent.
    EXPECT_EQ(window->hitTest({150, 150}), root);
}

TEST_F(ViewTest, ConvertsBetweenNestedViews) {
    auto a = View::create({10, 20, 100, 100});
    auto b = View::create({5, 5, 50, 50});
    window->addSubview(a);
    a->addSubview(b);
    // A null target means window coordinates. The origins of a and b add up to (15, 25), and the
    // point (1, 1) inside b makes that (16, 26).
    EXPECT_EQ(b->convertPoint({1, 1}, nullptr), (ui::Point{16, 26}));
    // The rectangle is b's frame, which is expressed in a's coordinates, so only a's origin (10,
    // 20) is added and the size stays as it was.
    EXPECT_EQ(a->convertRect({5, 5, 50, 50}, nullptr), (Rect{15, 25, 50, 50}));
    EXPECT_EQ(window->convertPoint({16, 26}, b.get()), (ui::Point{1, 1}));
}

TEST_F(ViewTest, ConstraintsPlaceViewsAgainstSuperviewAndSiblings) {
    auto cell = View::create({0, 0, 320, 55});
    auto icon = View::create();
    auto label = ui::Label::create();
    auto line = View::create();
    cell->addSubview(icon);
    cell->addSubview(label);
    cell->addSubview(line);
    // Made before the sibling it refers to is placed: the solver places the sibling first.
    label->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerY().equalTo(icon);
        make.left().equalTo(icon, ui::LayoutConstraint::Attribute::Right).offset(15);
        make.width().equalToSuperview().offset(-80);
        make.height().equalTo(20);
    });
    icon->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerY().equalToSuperview();
        make.left().equalToSuperview().offset(20);
        make.size(18, 18);
    });
    line->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().left().equalToSuperview();
        make.right().equalToSuperview();
        make.height().equalTo(0.5);
    });
    cell->layoutIfNeeded();
    // The cell's vertical centre is 55 / 2 = 27.5, and half of the icon's 18 above it gives y =
    // 18.5.
    EXPECT_EQ(icon->frame(), (Rect{20, 18.5, 18, 18}));
    // Left is the icon's right edge plus the offset, 20 + 18 + 15 = 53; width is 320 - 80 = 240; y
    // is the shared centre 27.5 less half of 20.
    EXPECT_EQ(label->frame(), (Rect{53, 17.5, 240, 20}));
    EXPECT_EQ(line->frame(), (Rect{0, 0, 320, 0.5}));

    // Remaking drops the icon's earlier constraints. Its fixed 18 x 18 size would otherwise
    // contradict the edges, which ask for 320 - 20 = 300 by 55 - 20 = 35.
    icon->remakeConstraints(
        [&](ui::ConstraintMaker& make) { make.edges().equalToSuperview().inset(10); });
    cell->layoutIfNeeded();
    EXPECT_EQ(icon->frame(), (Rect{10, 10, 300, 35}));
}

TEST_F(ViewTest, DrawingIsRecordedAsADisplayList) {
    auto v = View::create({0, 0, 10, 10});
    int draws = 0;
    v->setDrawHandler([&](ui::DrawContext& ctx, const Rect& r) {
        ++draws;
        ctx.saveState();
        ctx.moveTo({0, 0});
        ctx.lineTo({10, 10});
        ctx.setStrokeColor(ui::Color::white());
        ctx.strokePath();
        ctx.restoreState();
    });
    // Asking for the list runs the handler. The path calls and the colour add no entries of their
    // own: they are folded into the stroke, which leaves save, stroke and restore, with the stroke
    // at index 1.
    ASSERT_EQ(v->displayList().size(), 3u);
    EXPECT_EQ(v->displayList()[1].kind, ui::DrawOp::Kind::Stroke);
    EXPECT_EQ(v->displayList()[1].color, ui::Color::white());
    v->displayList();
    EXPECT_EQ(draws, 1);  // recorded once until setNeedsDisplay
    v->setNeedsDisplay();
    v->displayList();
    EXPECT_EQ(draws, 2);
}

TEST_F(ViewTest, AnimationsChangeTheModelAtOnceAndCompleteOnTheClock) {
    auto v = View::create({0, 0, 100, 100});
    window->addSubview(v);
    bool done = false;
    ui::Animation::animate(
        0.5,
        [&] {
            v->setFrame({0, 100, 100, 100});
            v->setAlpha(0.8);
        },
        [&](bool) { done = true; });
    // The model frame takes its final value inside the animate call, while the presentation frame
    // starts from the old one and follows the clock.
    EXPECT_EQ(v->frame().y(), 100);
    EXPECT_EQ(v->presentationFrame().y(), 0);
    advance(0.25);
    // Half of the 0.5 seconds has passed, so the view is shown halfway between 0 and 100; the
    // tolerance absorbs floating-point rounding.
    EXPECT_NEAR(v->presentationFrame().y(), 50, 1e-9);
    EXPECT_FALSE(done);
    advance(0.25);
    EXPECT_TRUE(done);
    EXPECT_EQ(v->presentationFrame().y(), 100);
    EXPECT_FALSE(v->isAnimating());
}

TEST_F(ViewTest, TapsReachButtonsButNotViewsUnderAnOverlay) {
    auto button = ui::Button::create(ui::Button::Type::Custom, {10, 10, 100, 40});
    button->setTitle("OK");
    int taps = 0;
    button->addTarget(ui::Control::Event::TouchUpInside, [&](ui::Control&) { ++taps; });
    window->addSubview(button);
    EXPECT_TRUE(test::tap(button));
    EXPECT_EQ(taps, 1);
    auto cover = View::create({0, 0, 375, 667});
    window->addSubview(cover);
    // The cover is added after the button and spans its whole area, so the touch lands on the
    // cover and the helper reports that the button was not reached.
    EXPECT_FALSE(test::tap(button));
    EXPECT_EQ(taps, 1);
    // Searching by text walks the views without regard to what covers them, so finding a button
    // does not mean it can be tapped.
    EXPECT_EQ(test::findByText(window, "OK"), button);
}

TEST_F(ViewTest, GesturesOnAViewButNotAboveAControl) {
    auto panel = View::create({0, 0, 300, 300});
    window->addSubview(panel);
    int taps = 0, swipes = 0;
    panel->addGestureRecognizer(ui::TapGestureRecognizer::create([&](auto&) { ++taps; }));
    panel->addGestureRecognizer(ui::SwipeGestureRecognizer::create(
        [&](auto&) { ++swipes; }, ui::SwipeGestureRecognizer::Direction::Left));
    auto button = ui::Button::create(ui::Button::Type::Custom, {0, 0, 50, 50});
    panel->addSubview(button);
    EXPECT_TRUE(test::tapAt(panel, {150, 150}));
    EXPECT_EQ(taps, 1);
    // The button lies inside the panel and takes the touch itself, so the panel's tap recognizer
    // must not count it as well.
    test::tap(button);
    EXPECT_EQ(taps, 1);
    test::swipe(panel, test::Direction::Right);
    EXPECT_EQ(swipes, 0);
    test::swipe(panel, test::Direction::Left);
    EXPECT_EQ(swipes, 1);
    // The swipes also begin and end on the panel, yet neither may count as a tap.
    EXPECT_EQ(taps, 1);
}

TEST_F(ViewTest, ButtonShowsPerStateValuesWithFallbacks) {
    auto b = ui::Button::create();
    b->setTitle("normal");
    b->setTitle("chosen", ui::Control::Selected);
    b->setTitleColor(ui::Color::black());
    b->setTitleColor(ui::Color::white(), ui::Control::Highlighted);
    EXPECT_EQ(b->currentTitle(), "normal");
    b->setSelected(true);
    EXPECT_EQ(b->currentTitle(), "chosen");
    b->setHighlighted(true);  // selected + highlighted: falls back to selected's title
    EXPECT_EQ(b->currentTitle(), "chosen");
    // Title and colour fall back separately: no colour was set for selected, so the highlighted
    // one applies even though the title comes from selected.
    EXPECT_EQ(b->currentTitleColor(), ui::Color::white());
    // Disabling also clears the highlight. The button is still selected, but with no colour for
    // that state or for disabled it returns to the normal black.
    b->setEnabled(false);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(b->currentTitleColor(), ui::Color::black());
}

TEST_F(ViewTest, SystemButtonTitleFollowsItsTintUnlessGivenAColour) {
    auto frame = ui::View::create();
    frame->setTintColor(ui::Color::gray(0.5));
    auto b = ui::Button::create(ui::Button::Type::System);
    b->setTitle("路边等待");
    frame->addSubview(b);  // takes the tint of its new superview
    EXPECT_EQ(b->titleLabel()->textColor(), ui::Color::gray(0.5));
    b->setTintColor(ui::Color::white());  // its own tint
    EXPECT_EQ(b->titleLabel()->textColor(), ui::Color::white());
    frame->setTintColor(ui::Color::black());  // its own tint still holds
    EXPECT_EQ(b->titleLabel()->textColor(), ui::Color::white());
    b->setTintColor(std::nullopt);  // back to the superview's
    EXPECT_EQ(b->titleLabel()->textColor(), ui::Color::black());
    // A title colour set explicitly outranks the tint, so the tint change that follows leaves the
    // title red.
    b->setTitleColor(ui::Color::red_());
    b->setTintColor(ui::Color::white());
    EXPECT_EQ(b->titleLabel()->textColor(), ui::Color::red_());
}

TEST_F(ViewTest, ButtonImageInsetsShrinkAndPlaceTheImage) {
    auto b = ui::Button::create(ui::Button::Type::Custom, {0, 20, 44, 44});
    b->setImage(ui::Image::filled(ui::Color::white())->resizableWithCapInsets({}));  // 1 x 1
    // This replaces the 1 x 1 image above with one larger than the button, so the insets have
    // something to shrink.
    auto big = std::make_shared<ui::Image>(50, 50, std::vector<std::uint8_t>{}, 1);
    b->setImage(big);
    b->setImageEdgeInsets({9.5, 0, 9.5, 19});
    b->layoutIfNeeded();
    // The insets run top, left, bottom, right. They leave 44 - 19 = 25 in both directions, so the
    // 50 x 50 image is scaled to 25 x 25 and starts at the left and top insets, (0, 9.5).
    EXPECT_EQ(b->imageView()->frame(), (Rect{0, 9.5, 25, 25}));
}

}  // namespace
