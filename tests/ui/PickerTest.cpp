/*
 * Drives the sheet picker, the page control and the progress bar through taps, drags and direct
 * calls, and checks the values they settle on. The picker tests share a delegate that supplies the
 * columns and records what it is told; choosing a row in the first column makes it change the size
 * of the second and reload it. The sheet has to be given time to appear before it is used.
 */
#include <gtest/gtest.h>

#include "platform/ui/ActionSheetPicker.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "tests/support/UiTest.h"
#include "tests/support/UserActions.h"

namespace {

// Three columns whose middle column shrinks when the first changes, like a day/hour/minute picker.
struct DayHour : ui::ActionSheetPickerDelegate {
    // The row count of the middle column, rewritten by `didSelectRow`: 5 when the first column is
    // at row 0, otherwise 24.
    int hours = 24;
    std::vector<std::string> events;
    int numberOfComponents(ui::PickerView&) override { return 3; }
    int numberOfRowsInComponent(ui::PickerView&, int c) override {
        return c == 0 ? 3 : c == 1 ? hours : 6;
    }
    std::string titleForRow(ui::PickerView&, int row, int c) override {
        return std::to_string(c) + ":" + std::to_string(row);
    }
    double widthForComponent(ui::PickerView&, int) override { return 80; }
    void didSelectRow(ui::PickerView& p, int row, int c) override {
        events.push_back("select " + std::to_string(c) + " " + std::to_string(row));
        if (c == 0) {
            // Has to be set before the reload, which asks for the row count again.
            hours = row == 0 ? 5 : 24;
            p.reloadComponent(1);
        }
    }
    void configurePickerView(ui::PickerView& p) override { p.setShowsSelectionIndicator(false); }
    void actionSheetPickerDidSucceed(ui::ActionSheetPicker& s,
                                     const std::shared_ptr<ui::View>&) override {
        // Records the middle column's row, the one a change in the first column can move.
        events.push_back("done " + std::to_string(s.pickerView()->selectedRowInComponent(1)));
    }
    void actionSheetPickerDidCancel(ui::ActionSheetPicker&,
                                    const std::shared_ptr<ui::View>&) override {
        events.push_back("cancel");
    }
};

class PickerTest : public test::UiTest {};

TEST_F(PickerTest, SheetPickerReportsChoicesAndKeepsItsDelegateWhileShown) {
    auto d = std::make_shared<DayHour>();
    // A weak reference, so that the test can see the sheet let go of the delegate without keeping
    // it alive.
    std::weak_ptr<DayHour> weak = d;
    // {1, 20, 0} holds one starting row for each column.
    auto sheet = ui::ActionSheetPicker::showPicker("请选择预约时间", d, {1, 20, 0}, nullptr);
    d.reset();  // the sheet keeps it
    advance(1);
    auto picker = sheet->pickerView();
    EXPECT_FALSE(picker->showsSelectionIndicator());
    EXPECT_EQ(picker->selectedRowInComponent(1), 20);
    EXPECT_EQ(picker->columnView(0)->frame().width(), 80);
    EXPECT_TRUE(test::findByText(picker->columnView(1), "1:20"));
    picker->pickRow(0, 0);  // fewer hours: the selection is kept within them
    // Row 20 no longer exists among rows 0 to 4, so the selection moves to the last of them.
    EXPECT_EQ(picker->selectedRowInComponent(1), 4);
    ASSERT_TRUE(test::tap(sheet->doneButton()));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->superview(), nullptr);
    // The test still holds the sheet and the picker here, so closing the sheet has to release the
    // delegate by itself.
    EXPECT_TRUE(weak.expired());
}

TEST_F(PickerTest, DraggingAColumnPicksARow) {
    auto d = std::make_shared<DayHour>();
    // With no starting rows given, the drag below counts from row 0.
    auto sheet = ui::ActionSheetPicker::showPicker("t", d, {}, nullptr);
    advance(1);
    auto picker = sheet->pickerView();
    auto column = picker->columnView(2);
    const ui::Point mid{column->frame().midX(), picker->bounds().height() / 2};
    // Dragging up by two row heights brings row 2 to the middle.
    test::drag(picker, mid, {mid.x, mid.y - 2 * ui::PickerView::kDefaultRowHeight});
    EXPECT_EQ(picker->selectedRowInComponent(2), 2);
    EXPECT_EQ(d->events.back(), "select 2 2");
    test::tap(sheet->cancelButton());
    EXPECT_EQ(d->events.back(), "cancel");
    EXPECT_EQ(ui::ActionSheetPicker::current(), nullptr);
}

TEST_F(PickerTest, PageControlAndProgressBar) {
    auto page = ui::PageControl::create({0, 0, 200, 20});
    window->addSubview(page);
    page->setNumberOfPages(3);
    page->setCurrentPage(7);
    // Pages count from 0, so with three of them 7 is brought down to 2.
    EXPECT_EQ(page->currentPage(), 2);
    int changes = 0;
    // Added after the page was set in code, so the count covers the tap alone.
    page->addTarget(ui::Control::Event::ValueChanged, [&](ui::Control&) { ++changes; });
    // x = 20 is in the left half of the 200-wide control, and the tap goes back one page, from 2
    // to 1, not to the first.
    test::tapAt(page, {20, 10});
    EXPECT_EQ(page->currentPage(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(page->dotRects().size(), 3u);

    auto bar = ui::ProgressView::create({0, 62, 375, 2});
    bar->setProgress(1.5, true);
    // 1.5 is limited to 1, and the fill is at its full width of 375 without any advance of the
    // clock, even though the change was animated.
    EXPECT_EQ(bar->progress(), 1);
    EXPECT_EQ(bar->fillView()->frame().width(), 375);
}

}  // namespace
