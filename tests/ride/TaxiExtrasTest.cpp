/*
 * Tests the bar of four order extras (tip, carpool, booking time and remark) through taps on a
 * host screen. Tip and carpool open a column of choices in the host's view, booking opens a picker
 * sheet, and the remark button pushes a page of its own. Whatever is chosen comes back to the bar,
 * where the tests read it twice: from the button's look and from the parameters the bar gives for
 * the order. Popups and page changes take time, so the helpers advance the test clock before
 * results are read. The picker and remark tests extend the same fixture.
 */
#include <gtest/gtest.h>

#include "platform/base/LocalTime.h"
#include "platform/ui/ActionSheetPicker.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SimpleTextMeasurer.h"
#include "platform/ui/Window.h"
#include "src/ride/OrderRemarkViewController.h"
#include "src/ride/TaxiAttachInfoView.h"
#include "src/screens/BaseNavViewController.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserActions.h"

namespace {

// Title colours of a button without a value and of one with a value; the green is also its border.
const ui::Color kGrey = ui::Color::gray(0.537);
const ui::Color kGreen = ui::Color::rgb(0.282, 0.612, 0.141);

// Counts notifications, which lets the tests tell a real change from merely opening, closing or
// loading.
struct ChangeCounter : TaxiAttachInfoViewDelegate {
    int changes = 0;
    void taxiAttachInfoViewDidParameterChanged(TaxiAttachInfoView&) override { ++changes; }
};

// A host screen with the extras bar placed as the order confirmation places it, in a navigation
// controller on a window, with a clean store and the device clock at 14:37.
class TaxiExtrasTest : public test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        setTime(14, 37);
        host = std::make_shared<ui::ViewController>();
        nav = BaseNavViewController::create(host);
        window->setRootViewController(nav);
        bar = TaxiAttachInfoView::create();
        bar->viewController = host;
        // Sizes are given for a screen 375 wide and scaled by s. The bar's bottom edge lies 94 * s
        // above the bottom of the host view, and its sides are 30 * s from the screen edges. On a
        // 750 wide screen s is 2, so the bar is 630 wide and 72 high.
        const double s = ui::Screen::width() / 375;
        bar->setFrame({30 * s, host->view()->bounds().height() - 94 * s - 36 * s,
                       ui::Screen::width() - 60 * s, 36 * s});
        host->view()->addSubview(bar);
        advance(0);
    }
    // The open sheet and the time source are reached through static functions and would outlive
    // the fixture, so both are cleared here to keep them out of the next test.
    void TearDown() override {
        if (auto sheet = ui::ActionSheetPicker::current()) sheet->cancel();
        base::LocalTime::setSource({});
        ScreenTest::TearDown();
    }

    // Fixes the time of day that the code under test reads. It stands still until the next call,
    // whatever advance() does. The values are captured by copy, since the function is called long
    // after this one returns.
    static void setTime(int hour, int minute) {
        base::LocalTime::setSource([hour, minute] { return base::TimeOfDay{hour, minute}; });
    }
    std::shared_ptr<ui::Button> button(int index) const { return bar->buttonAt(index); }
    // Returns whether the tap reached the button. No popup time passes here, so a test that needs
    // a fully opened column advances by kPopupSeconds itself.
    bool tapButton(int index) {
        const bool reached = test::tap(button(index));
        advance(0);
        return reached;
    }
    // Taps a shown choice of the open tip or carpool column by its title.
    bool choose(const std::string& title) {
        // The bar lies in the same host view, so the title has to differ from what its buttons
        // currently show. A title that isn't found gives false. The wait afterwards lets the
        // column fade out and be removed.
        auto choice = test::findByText(host->view(), title);
        const bool reached = choice && test::tap(choice);
        advance(TaxiAttachInfoView::kPopupSeconds);
        return reached;
    }
    base::Json fields() { return bar->attachInfoParameters(); }
    // Packs state and title into one string, such as "set:15元". Selected is tested first, so a
    // button whose popup is open reads "open" even if it is highlighted as well.
    std::string look(int index) const {
        auto b = button(index);
        const char* kind = b->isSelected() ? "open" : b->isHighlighted() ? "set" : "normal";
        return std::string(kind) + ":" + b->currentTitle();
    }

    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<TaxiAttachInfoView> bar;
};

TEST_F(TaxiExtrasTest, ANewBarSendsNoExtras) {
    // An unset tip or carpool is the string "0", while a chosen one is a number such as 15. Code
    // that reads these parameters has to cope with both types.
    EXPECT_EQ(fields(),
              (base::Json{{"tip", "0"}, {"ismper", "0"}, {"yytime", ""}, {"saymore", ""}}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(button(i)->currentTitleColor(), kGrey) << i;
    EXPECT_EQ(look(0) + " " + look(1) + " " + look(2) + " " + look(3),
              "normal:小费 normal:拼车 normal:预约 normal:备注");
}

TEST_F(TaxiExtrasTest, TheButtonsFillTheBarWithRoundEnds) {
    // Four buttons of 0.18 W and three gaps of 0.04 W make 0.84 W, which is the bar's width. At
    // 375 that is 4 * 67.5 + 3 * 15 = 315 = 375 - 60. The corner radius of 18 is half the bar's
    // height of 36, which gives the round ends.
    const double W = ui::Screen::width(), w = 0.18 * W;
    for (int i = 0; i < 4; ++i) {
        const ui::Rect f = button(i)->frame();
        EXPECT_NEAR(f.minX(), i * (w + 15 * W / 375), 1e-9) << i;
        EXPECT_NEAR(f.width(), w, 1e-9) << i;
        EXPECT_NEAR(button(i)->layer().cornerRadius, 18 * W / 375, 1e-9);
    }
    EXPECT_NEAR(button(3)->frame().maxX(), bar->bounds().width(), 1e-9);
}

TEST_F(TaxiExtrasTest, ATipIsChosenAboveItsButtonAndTakenBackWithCancel) {
    ASSERT_TRUE(tapButton(TaxiAttachInfoView::kTip));
    auto column = bar->tipsView();
    ASSERT_TRUE(column);
    EXPECT_EQ(look(0), "open:取消");
    // Right above the button, in the host screen's view.
    const ui::Rect anchor = bar->convertRect(button(0)->frame(), host->view().get());
    const double s = ui::Screen::width() / 375;
    EXPECT_EQ(column->superview().get(), host->view().get());
    EXPECT_NEAR(column->frame().maxY(), anchor.minY(), 1e-9);
    EXPECT_NEAR(column->frame().minX(), anchor.minX(), 1e-9);
    // Five choices of 46 * s each; the column grows upwards from the button's top edge.
    EXPECT_NEAR(column->frame().height(), 5 * 46 * s, 1e-9);
    advance(TaxiAttachInfoView::kPopupSeconds);
    std::vector<std::string> titles;
    for (const auto& choice : column->subviews()) {
        titles.push_back(std::static_pointer_cast<ui::Button>(choice)->currentTitle());
        // The title was added just before, so size() - 1 is this choice's index: the tops are 0,
        // 46 * s, 92 * s and so on, with the highest tip at the top.
        EXPECT_NEAR(choice->frame().minY(), (titles.size() - 1) * 46 * s, 1e-9);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"20元", "15元", "10元", "5元", "3元"}));

    ASSERT_TRUE(choose("15元"));
    EXPECT_EQ(look(0), "set:15元");
    EXPECT_EQ(button(0)->currentTitleColor(), kGreen);
    EXPECT_EQ(button(0)->layer().borderColor, kGreen);
    EXPECT_EQ(fields()["tip"], 15);
    EXPECT_FALSE(bar->tipsView());
    // The bar has already let go of the column, but the test still holds it and can see that it
    // left the view.
    EXPECT_FALSE(column->superview()) << "removed once it has faded out";

    ASSERT_TRUE(tapButton(TaxiAttachInfoView::kTip));
    EXPECT_EQ(look(0), "open:取消");
    // Tapping the button while it reads "取消" clears the 15 chosen earlier, and the parameter goes
    // back to the string "0".
    ASSERT_TRUE(tapButton(TaxiAttachInfoView::kTip));
    EXPECT_EQ(look(0), "normal:小费");
    EXPECT_EQ(button(0)->currentTitleColor(), kGrey);
    EXPECT_EQ(fields()["tip"], "0");
}

TEST_F(TaxiExtrasTest, CarpoolIsSentAsItsNumberAndOpeningItClosesTheTips) {
    auto listener = std::make_shared<ChangeCounter>();
    bar->delegate = listener;
    ASSERT_TRUE(tapButton(TaxiAttachInfoView::kTip));
    auto tips = bar->tipsView();
    ASSERT_TRUE(tapButton(TaxiAttachInfoView::kPinche));
    EXPECT_FALSE(bar->tipsView());
    // The tips were closed by the other button with nothing chosen, so the tip button falls back
    // to its plain look.
    EXPECT_EQ(look(0), "normal:小费");
    EXPECT_EQ(look(1), "open:取消");
    ASSERT_TRUE(choose("2人"));
    EXPECT_FALSE(tips->superview());
    // The button shows a fixed text for any carpool choice tested here; the number of people is
    // found only in the parameters.
    EXPECT_EQ(look(1), "set:愿拼车");
    EXPECT_EQ(fields()["ismper"], 2);
    // The same choice again is a change again.
    ASSERT_TRUE(tapButton(TaxiAttachInfoView::kPinche));
    ASSERT_TRUE(choose("2人"));
    // One for each choice made. Opening the tips, switching to carpool and reopening it are not
    // counted.
    EXPECT_EQ(listener->changes, 2);
}

TEST_F(TaxiExtrasTest, APublishedOrderShowsItsExtrasAndKeepsItsTip) {
    auto listener = std::make_shared<ChangeCounter>();
    bar->delegate = listener;
    bar->isPublished = true;
    // The sent values come as strings or numbers: the tip "10" is a string here and the carpool 0
    // a number. Loading them sets the buttons without telling the delegate, because nothing was
    // changed by the passenger.
    bar->setPublishedParameters(
        {{"tip", "10"}, {"ismper", 0}, {"yytime", "2_09:30"}, {"saymore", "路边等待"}});
    EXPECT_EQ(listener->changes, 0);
    EXPECT_EQ(look(0) + " " + look(1) + " " + look(2) + " " + look(3),
              "set:10元 normal:拼车 set:已预约 set:已备注");

    ASSERT_TRUE(tapButton(TaxiAttachInfoView::kTip));
    advance(TaxiAttachInfoView::kPopupSeconds);
    auto column = bar->tipsView();
    ASSERT_TRUE(column);
    for (const auto& view : column->subviews()) {
        auto choice = std::static_pointer_cast<ui::Button>(view);
        // The order was sent with 10, so 5 and 3 are disabled and dimmed, while 10 itself and the
        // higher tips can still be tapped.
        const bool lower = choice->currentTitle() == "5元" || choice->currentTitle() == "3元";
        EXPECT_EQ(choice->isEnabled(), !lower) << choice->currentTitle();
        EXPECT_DOUBLE_EQ(choice->alpha(), lower ? 0.6 : 1.0) << choice->currentTitle();
    }
    // "取消" keeps the sent tip and the column.
    ASSERT_TRUE(tapButton(TaxiAttachInfoView::kTip));
    EXPECT_EQ(bar->tipsView(), column);
    EXPECT_EQ(fields()["tip"], 10);
    ASSERT_TRUE(choose("20元"));
    EXPECT_EQ(look(0), "set:20元");
    // Only the raise from 10 to 20 counts; the tap on "取消" before it changed nothing.
    EXPECT_EQ(listener->changes, 1);
}

TEST_F(TaxiExtrasTest, APublishedOrderWithoutTipOrCarpoolKeepsThemPlain) {
    bar->isPublished = true;
    bar->setPublishedParameters({{"tip", 0}, {"ismper", "0"}, {"yytime", ""}, {"saymore", ""}});
    // Each tap opens one column and closes the other, ending with the tips open. A sent value of 0
    // counts as no value, whether it came as a number or a string, so unlike a sent tip it does
    // not keep a column open or turn into a title.
    for (int index :
         {TaxiAttachInfoView::kTip, TaxiAttachInfoView::kPinche, TaxiAttachInfoView::kTip}) {
        ASSERT_TRUE(tapButton(index));
        advance(TaxiAttachInfoView::kPopupSeconds);
    }
    ASSERT_TRUE(tapButton(TaxiAttachInfoView::kPinche));  // closes the tips, opens carpool
    ASSERT_TRUE(tapButton(TaxiAttachInfoView::kPinche));  // "取消" of carpool
    advance(TaxiAttachInfoView::kPopupSeconds);
    EXPECT_EQ(look(0) + " " + look(1), "normal:小费 normal:拼车");
    EXPECT_EQ(fields()["tip"], "0");
    EXPECT_EQ(fields()["ismper"], "0");
}

// The booking-time picker
// --------------------------------------------------------------------------

class BookingPickerTest : public TaxiExtrasTest {
  protected:
    // Uses EXPECT because ASSERT can't be used in a function that returns a value. Callers
    // therefore have to check the returned sheet before they use it.
    std::shared_ptr<ui::ActionSheetPicker> openPicker() {
        EXPECT_TRUE(tapButton(TaxiAttachInfoView::kBooking));
        auto sheet = ui::ActionSheetPicker::current();
        EXPECT_TRUE(sheet);
        if (sheet) {
            EXPECT_EQ(sheet->title(), "请选择预约时间");
        }
        return sheet;
    }
    // Component 0 is the day, 1 the hour and 2 the minute. The rows are read afresh from the
    // picker, because the hour and minute lists change with what is picked.
    static std::vector<std::string> column(const std::shared_ptr<ui::ActionSheetPicker>& sheet,
                                           int component) {
        std::vector<std::string> rows;
        auto picker = sheet->pickerView();
        for (int r = 0; r < picker->numberOfRowsInComponent(component); ++r)
            rows.push_back(picker->titleForRow(r, component));
        return rows;
    }
    // Shortens a column to its first and last row, such as "14时..23时"; an empty one gives "-".
    static std::string range(const std::vector<std::string>& rows) {
        return rows.empty() ? "-" : rows.front() + ".." + rows.back();
    }
};

TEST_F(BookingPickerTest, TheColumnsFollowTheDayAndHourPicked) {
    struct Pick {
        int component, row;
    };
    struct Case {
        int hour, minute;
        std::vector<Pick> picks;
        std::string hours, minutes, booking;
    };
    // A booking reads day_hour:minute, with 1 for today. Today's hours start at the current hour,
    // and its minutes at the current minute as long as that hour is picked. At 14:37, hour row 2
    // is 16, whose minutes start at 00, giving "1_16:00"; going back to row 0 brings back 37. On
    // another day both lists are full, so day row 2, hour row 8 and minute row 5 give "3_08:05".
    const std::vector<Case> cases = {
        {14, 37, {}, "14时..23时", "37分..59分", "1_14:37"},
        {23, 59, {}, "23时..23时", "59分..59分", "1_23:59"},
        {14, 37, {{0, 1}}, "00时..23时", "00分..59分", "2_00:00"},
        {14, 37, {{0, 1}, {0, 0}}, "14时..23时", "37分..59分", "1_14:37"},
        // The day column never touched counts as today.
        {14, 37, {{1, 2}}, "14时..23时", "00分..59分", "1_16:00"},
        {14, 37, {{1, 2}, {1, 0}}, "14时..23时", "37分..59分", "1_14:37"},
        {14, 37, {{0, 2}, {1, 8}, {2, 5}}, "00时..23时", "00分..59分", "3_08:05"},
    };
    for (const Case& c : cases) {
        // The clock is set before the picker opens, since the first hour and minute rows depend on
        // it. The same bar serves all cases, so each booking also replaces the one before.
        setTime(c.hour, c.minute);
        auto sheet = openPicker();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(column(sheet, 0), (std::vector<std::string>{"今天", "明天", "后天"}));
        // A Pick lists the component first, while pickRow takes the row first.
        for (const Pick& p : c.picks) sheet->pickerView()->pickRow(p.row, p.component);
        EXPECT_EQ(range(column(sheet, 1)), c.hours) << c.booking;
        EXPECT_EQ(range(column(sheet, 2)), c.minutes) << c.booking;
        ASSERT_TRUE(test::tap(sheet->doneButton()));
        advance(1);
        EXPECT_EQ(bar->currentBooking(), c.booking);
        EXPECT_EQ(fields()["yytime"], c.booking);
        EXPECT_EQ(look(2), "set:已预约");
        // The booked state is also written to the stored defaults, as the string "1", and
        // cancelling sets it to "0".
        EXPECT_EQ(defaults->stringForKey("isYuYue"), "1");
    }
}

TEST_F(BookingPickerTest, CancellingRemovesAnEarlierBooking) {
    auto sheet = openPicker();
    ASSERT_TRUE(sheet);
    // Done without touching a column books the first rows, which is the current time of 14:37
    // today.
    ASSERT_TRUE(test::tap(sheet->doneButton()));
    advance(1);
    ASSERT_EQ(bar->currentBooking(), "1_14:37");
    EXPECT_EQ(look(2), "set:已预约") << "the booking stays shown while the picker is open again";
    sheet = openPicker();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(look(2), "set:已预约");
    // Cancel does more than close the sheet: it drops the booking made before.
    ASSERT_TRUE(test::tap(sheet->cancelButton()));
    advance(1);
    EXPECT_EQ(look(2), "normal:预约");
    EXPECT_EQ(fields()["yytime"], "");
    EXPECT_EQ(defaults->stringForKey("isYuYue"), "0");
}

// The remark page
// ----------------------------------------------------------------------------------

class RemarkPageTest : public TaxiExtrasTest {
  protected:
    // The push needs time to finish before the top page is the remark page. The cast gives null if
    // some other page is on top, so callers check the result.
    std::shared_ptr<OrderRemarkViewController> openRemark() {
        EXPECT_TRUE(tapButton(TaxiAttachInfoView::kRemark));
        advance(1);
        auto page = std::dynamic_pointer_cast<OrderRemarkViewController>(nav->topViewController());
        EXPECT_TRUE(page);
        return page;
    }
    // Looks the button up by its title and returns false if there is none, so a misspelt choice
    // fails the test instead of passing unnoticed.
    bool tapQuick(const std::shared_ptr<OrderRemarkViewController>& page, const std::string& text) {
        for (const auto& b : page->quickButtons) {
            if (b->currentTitle() != text) continue;
            const bool reached = test::tap(b);
            advance(0);
            return reached;
        }
        return false;
    }
    // Room left out of 15, as text. It can be negative.
    static std::string counter(const std::shared_ptr<OrderRemarkViewController>& page) {
        return page->leftCharsLabel->text();
    }
};

TEST_F(RemarkPageTest, TheRemarkPassedInIsShownWithNoQuickChoice) {
    bar->setCurrentRemark("路边等待");
    auto page = openRemark();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->remarkTextField->text(), "路边等待");
    // Four characters of 15 are used.
    EXPECT_EQ(counter(page), "11");
    // The text equals the title of a quick choice, yet it isn't counted as one: the number of
    // choices starts at 0 whatever remark is passed in.
    EXPECT_EQ(page->num, 0);
    EXPECT_EQ(look(3), "set:已备注");
}

TEST_F(RemarkPageTest, QuickChoicesFillTheFieldInButtonOrderAtMostTwo) {
    auto page = openRemark();
    ASSERT_TRUE(page);
    // Free text that the first quick choice replaces rather than extends.
    ASSERT_TRUE(test::type(page->remarkTextField, "请快点"));
    struct Step {
        std::string tap, field, counter;
        bool alert = false;
    };
    // Chosen texts are joined by a comma in the order of the buttons, not of the taps: "路边等待"
    // comes first although it was tapped second. The comma counts too, so 4 + 1 + 4 = 9 leaves 6.
    // A third choice raises the alert and changes nothing, and tapping a chosen one again takes it
    // out.
    for (const Step& s : std::vector<Step>{
             {"有行李箱", "有行李箱", "11"},
             {"路边等待", "路边等待,有行李箱", "6"},
             {"行动不便", "路边等待,有行李箱", "6", true},
             {"路边等待", "有行李箱", "11"},
             {"行动不便", "有行李箱,行动不便", "6"},
             {"有行李箱", "行动不便", "11"},
             {"行动不便", "", "15"},
         }) {
        ASSERT_TRUE(tapQuick(page, s.tap)) << s.tap;
        const auto alerts = ui::AlertView::visibleAlerts();
        EXPECT_EQ(alerts.size(), s.alert ? 1u : 0u) << s.tap;
        if (!alerts.empty()) {
            EXPECT_EQ(alerts[0]->title() + "/" + alerts[0]->message(), "提示/最多只能选择两项");
            // Dismissed so that the next step's count of visible alerts starts from none.
            alerts[0]->dismissWithClickedButtonIndex(0, false);
        }
        EXPECT_EQ(page->remarkTextField->text(), s.field) << s.tap;
        EXPECT_EQ(counter(page), s.counter) << s.tap;
    }
}

TEST_F(RemarkPageTest, TypingStopsAtFifteenCharactersButAPasteIsTakenWhole) {
    auto page = openRemark();
    ASSERT_TRUE(page);
    auto field = page->remarkTextField;
    // Seventeen characters are typed one after another, and the last two are refused.
    ASSERT_TRUE(test::type(field, "一二三四五六七八九十一二三四五六七"));
    EXPECT_EQ(field->text(), "一二三四五六七八九十一二三四五");
    EXPECT_EQ(counter(page), "0");
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(counter(page), "1");
    EXPECT_TRUE(field->insertText("😀😀"));  // two characters of two units each, pasted at once
    // The limit is checked against the text before the insertion: with 14 in the field there is
    // still room, so the whole paste goes in. It adds four units, and 15 - 18 gives -3. From then
    // on even a single letter is refused.
    EXPECT_EQ(counter(page), "-3");
    EXPECT_FALSE(field->insertText("a"));
}

TEST_F(RemarkPageTest, DoneHandsTheTextBackAndBackKeepsTheOldOne) {
    bar->setCurrentRemark("路边等待");
    auto page = openRemark();
    ASSERT_TRUE(page);
    // Sets the text directly, which skips the typing limit: this remark has 16 characters. Its
    // spaces, &, =, + and % have to arrive in the parameters exactly as written, with no escaping.
    page->remarkTextField->setText("带着猫 & 狗=2+1 100%");
    ASSERT_TRUE(test::tap(page->completedButton));
    advance(1);
    EXPECT_EQ(nav->topViewController(), host);
    EXPECT_EQ(fields()["saymore"], "带着猫 & 狗=2+1 100%");

    page = openRemark();
    ASSERT_TRUE(page);
    page->remarkTextField->setText("不要了");
    // The back button is the last of the left bar items. Leaving by it discards the edited text,
    // so the bar keeps the remark from the first visit.
    ASSERT_TRUE(test::tap(page->navigationItem().leftBarButtonItems().back()->customView()));
    advance(1);
    EXPECT_EQ(nav->topViewController(), host);
    EXPECT_EQ(bar->currentRemark(), "带着猫 & 狗=2+1 100%");

    page = openRemark();
    ASSERT_TRUE(page);
    // Done with an empty field is how a remark is removed: the button turns plain again and the
    // parameter is empty.
    page->remarkTextField->setText("");
    ASSERT_TRUE(test::tap(page->completedButton));
    advance(1);
    EXPECT_EQ(look(3), "normal:备注");
    EXPECT_EQ(fields()["saymore"], "");
}

}  // namespace
