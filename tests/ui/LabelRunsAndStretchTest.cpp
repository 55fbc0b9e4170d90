/*
 * Checks the arithmetic of two layouts: the size a label reports when parts of its text have their
 * own font, and the insets an image gets from its stretchable caps. Both tests go through a table
 * of inputs and expected numbers.
 */
#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/support/UiTest.h"

namespace {

class LabelRunsAndStretchTest : public test::UiTest {};

// A run in a larger font widens and heightens the label: the text used to be cut off
// ("已通知8位司…").
TEST_F(LabelRunsAndStretchTest, RunsInAnotherFontAreMeasuredInTheirFont) {
    // The widths count a Chinese character as the font size and a digit as half of it; the height
    // is 1.2 times the largest font. A run gives start and length in characters, so {3, 2} is
    // "12": at 22 the width is 90 + 22 = 112 and the height 26.4. The run of 100 reaches past the
    // eight characters and covers just those.
    struct Case {
        std::vector<ui::Label::Run> runs;
        ui::Size size;
    };
    // "已通知12位司机": six Chinese characters at 15 and two digits.
    for (const Case& c : std::vector<Case>{
             {{}, {6 * 15 + 2 * 7.5, 18}},
             {{{3, 2, ui::Color::red_(), ui::Font::system(22)}}, {6 * 15 + 2 * 11, 22 * 1.2}},
             {{{3, 2, ui::Color::red_(), std::nullopt}}, {6 * 15 + 2 * 7.5, 18}},
             {{{0, 100, std::nullopt, ui::Font::system(10)}}, {6 * 10 + 2 * 5, 12}}}) {
        auto label = ui::Label::create();
        label->setFont(ui::Font::system(15));
        label->setAttributedText("已通知12位司机", c.runs);
        const ui::Size size = label->intrinsicContentSize();
        EXPECT_NEAR(size.width, c.size.width, 1e-9);
        EXPECT_NEAR(size.height, c.size.height, 1e-9);
        EXPECT_EQ(label->sizeThatFits({0, 0}), size);
    }
}

TEST_F(LabelRunsAndStretchTest, StretchableCapsLeaveOneColumnAndOneRowToStretch) {
    struct Case {
        double left, top;
        ui::EdgeInsets insets;
    };
    // At scale 2 this is 60 x 49 points and one pixel is 0.5: a left cap of 30 leaves 60 - 30 -
    // 0.5 = 29.5 on the right. A cap of 0 leaves both insets on that axis 0.
    auto big = std::make_shared<ui::Image>(120, 98, std::vector<std::uint8_t>(120 * 98 * 4), 2);
    for (const Case& c : std::vector<Case>{
             {30, 0, {0, 30, 0, 29.5}}, {20, 20, {20, 20, 28.5, 39.5}}, {0, 0, {0, 0, 0, 0}}}) {
        EXPECT_EQ(big->stretchableWithCaps(c.left, c.top)->capInsets(), c.insets)
            << c.left << " " << c.top;
    }
}

}  // namespace
