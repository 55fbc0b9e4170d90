// The navigation bar makes room for a wide view in its middle (a search box) beside its items,
// and keeps the items off the window's edges.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TextField.h"
#include "tests/support/UiTest.h"

namespace {

using Items = std::vector<ui::BarButtonItemPtr>;

ui::BarButtonItemPtr button(double width) {
    return ui::BarButtonItem::withCustomView(
        ui::Button::create(ui::Button::Type::Custom, {0, 0, width, 40}));
}

class NavigationBarTest : public test::UiTest {};

TEST_F(NavigationBarTest, AWideTitleViewSitsBesideTheItemsNotUnderThem) {
    struct Case {
        const char* bar;
        Items left, right;
        double boxWidth;
        double expectedX, expectedWidth;
    };
    const Case cases[] = {
        // The back button pulled 8 points out (8 to 38): the box starts 8 after it and ends at
        // the bar's margin.
        {"back only", {ui::BarButtonItem::fixedSpace(-8), button(30)}, {}, 315, 46, 313},
        // "完成" pulled towards the edge as well, as far as the back button (307 to 367): the box
        // lies between the two.
        {"back and done",
         {ui::BarButtonItem::fixedSpace(-8), button(30)},
         {ui::BarButtonItem::fixedSpace(-16), button(60)},
         315,
         46,
         253},
        // A box that fits centred stays centred.
        {"narrow box", {ui::BarButtonItem::fixedSpace(-8), button(30)}, {}, 200, 87.5, 200},
        // A box that fits beside the items but not centred moves aside, keeping its width.
        {"moved aside",
         {ui::BarButtonItem::fixedSpace(-8), button(30)},
         {ui::BarButtonItem::fixedSpace(-16), button(60)},
         245,
         54,
         245},
        {"no items", {}, {}, 360, 16, 343},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        auto bar = ui::NavigationBar::create({0, 20, 375, ui::NavigationBar::kHeight});
        window->addSubview(bar);
        auto box = ui::View::create({0, 0, c.boxWidth, 40});
        auto field = ui::TextField::create(box->bounds());
        box->addSubview(field);
        // A field with margins, as the address setter's: it keeps its right margin.
        auto inset = ui::TextField::create({10, 0, c.boxWidth - 15, 40});
        box->addSubview(inset);
        auto item = std::make_shared<ui::NavigationItem>();
        item->setTitleView(box);
        item->setLeftBarButtonItems(c.left);
        item->setRightBarButtonItems(c.right);
        bar->showItem(item, nullptr);
        bar->layoutIfNeeded();

        EXPECT_DOUBLE_EQ(box->frame().x(), c.expectedX);
        EXPECT_DOUBLE_EQ(box->frame().width(), c.expectedWidth);
        for (const auto& view : bar->itemViews()) {
            EXPECT_FALSE(view->frame().intersects(box->frame()));
            // No item is pulled onto the window's edge.
            EXPECT_GE(view->frame().x(), 8);
            EXPECT_LE(view->frame().maxX(), 375 - 8);
        }
        // The field in the box follows its width (its clear button stays in sight).
        EXPECT_DOUBLE_EQ(field->frame().width(), c.expectedWidth);
        EXPECT_DOUBLE_EQ(inset->frame().maxX(), c.expectedWidth - 5);
        bar->removeFromSuperview();
    }
}

}  // namespace
