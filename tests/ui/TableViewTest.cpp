#include <gtest/gtest.h>

#include "platform/ui/TableView.h"
#include "tests/support/UiTest.h"
#include "tests/support/UserActions.h"

namespace {

struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
    int count = 100;
    int made = 0;
    std::vector<ui::IndexPath> selected;
    int numberOfRows(ui::TableView&, int) override { return count; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, ui::IndexPath ip) override {
        auto cell = t.dequeueReusableCell("row");
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCell::Style::Value1, "row");
            ++made;
        }
        cell->textLabel()->setText("row " + std::to_string(ip.row));
        return cell;
    }
    double heightForRow(ui::TableView&, ui::IndexPath ip) override {
        return ip.row == 0 ? 110 : 55;
    }
    void didSelectRow(ui::TableView& t, ui::IndexPath ip) override {
        selected.push_back(ip);
        t.deselectRow(ip, true);
    }
};

class TableViewTest : public test::UiTest {};

TEST_F(TableViewTest, OnlyRowsInViewHaveCellsAndCellsAreReused) {
    auto table = ui::TableView::create({0, 0, 375, 300});
    window->addSubview(table);
    auto rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    table->reloadData();
    EXPECT_EQ(table->contentSize().height, 110 + 99 * 55);
    EXPECT_EQ(table->rectForRow({0, 2}), (ui::Rect{0, 165, 375, 55}));
    EXPECT_EQ(table->visibleCells().size(), 5u);  // 110 + 4 x 55 > 300
    const int made = rows->made;
    test::scroll(table, 0, 2000);
    EXPECT_EQ(rows->made, made + 1);  // the cells that left the view came back
    EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
}

TEST_F(TableViewTest, TappingARowSelectsItAndTheDelegateDeselects) {
    auto table = ui::TableView::create({0, 0, 375, 600});
    window->addSubview(table);
    auto rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    ASSERT_TRUE(test::select(table, 3));
    EXPECT_EQ(rows->selected, (std::vector<ui::IndexPath>{{0, 3}}));
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    EXPECT_TRUE(test::findByText(table, "row 3"));
    ASSERT_TRUE(test::select(table, 60));  // scrolls there first
    EXPECT_EQ(rows->selected.back(), (ui::IndexPath{0, 60}));
    rows->count = 2;
    table->reloadData();
    EXPECT_EQ(table->numberOfRows(0), 2);
}

// A screen reloads the rows of a table before the layout pass gives the table its width (the
// confirmation screen's start and destination rows): the rows stretch across that width.
TEST_F(TableViewTest, RowsLoadedBeforeTheTableTookItsWidthStretchAcrossIt) {
    auto table = ui::TableView::create({20, 20, 335, 300});
    window->addSubview(table);
    auto rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    table->reloadData();
    table->setFrame({0, 0, 375, 300});
    table->layoutIfNeeded();
    ASSERT_NE(table->cellForRow({0, 1}), nullptr);
    EXPECT_EQ(table->cellForRow({0, 1})->frame(), (ui::Rect{0, 110, 375, 55}));
    EXPECT_EQ(table->contentSize().width, 375);
}

// A value row whose detail is longer than the room beside its title (a long nickname on the
// account page) cuts the detail short instead of drawing it over the title.
TEST_F(TableViewTest, ALongDetailGivesWayToTheTitle) {
    for (const std::string& detail : {std::string("张先生"), std::string(40, 'W')}) {
        auto cell = ui::TableViewCell::create(ui::TableViewCell::Style::Value1, "value");
        cell->setFrame({0, 0, 375, 44});
        cell->textLabel()->setText("我的昵称");
        cell->detailTextLabel()->setText(detail);
        cell->layoutIfNeeded();
        const ui::Rect title = cell->textLabel()->frame();
        const ui::Rect shown = cell->detailTextLabel()->frame();
        EXPECT_GE(shown.minX(), title.maxX()) << detail;
        EXPECT_EQ(shown.maxX(), 375 - 15) << detail;
        EXPECT_EQ(shown.width(), std::min(cell->detailTextLabel()->intrinsicContentSize().width,
                                          375 - 15 - title.maxX() - 10))
            << detail;
    }
}

}  // namespace
