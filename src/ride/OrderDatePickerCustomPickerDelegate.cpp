/*
 * Fills a three-column picker from vectors of ready-made row texts and turns the chosen rows into
 * one booking string. The constructor and didSelectRow build those vectors from the device clock,
 * and the row counts, the titles and the confirm step read them back by row number. A later change
 * to a vector has to be followed by a reload of its column, or the rows on screen and the rows
 * read at confirm would differ.
 */
#include "src/ride/OrderDatePickerCustomPickerDelegate.h"

#include <cstdio>

#include "platform/base/LocalTime.h"
#include "platform/base/UserDefaults.h"
#include "src/common/SafeReaders.h"
#include "src/ride/TaxiAttachInfoView.h"

namespace {

enum Column { kDay = 0, kHour = 1, kMinute = 2 };

// "%.2d" of each number from `first` to `last`, followed by `unit`.
std::vector<std::string> numbered(int first, int last, const char* unit) {
    std::vector<std::string> rows;
    for (int n = first; n <= last; ++n) {
        char text[16];
        // The precision pads to two digits, so 7 becomes "07时"; at 21 o'clock the hour column
        // holds 21时, 22时 and 23时.
        std::snprintf(text, sizeof text, "%.2d", n);
        rows.push_back(std::string(text) + unit);
    }
    return rows;
}

std::string rowText(const std::vector<std::string>& rows, int row) {
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row] : std::string();
}

void storeYuYue(const char* flag) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setString(OrderDatePickerCustomPickerDelegate::kYuYueKey, flag);
    defaults.synchronize();
}

}  // namespace

OrderDatePickerCustomPickerDelegate::OrderDatePickerCustomPickerDelegate() {
    const base::TimeOfDay now = base::LocalTime::now();
    daysGroup_ = {"今天", "明天", "后天"};
    hoursGroup_ = numbered(now.hour, 23, "时");
    minutesGroup_ = numbered(now.minute, 59, "分");
}

// Points into this object's own vectors. A column number other than 0 to 2 gives null, which the
// callers turn into no rows or an empty title.
const std::vector<std::string>* OrderDatePickerCustomPickerDelegate::group(int component) const {
    switch (component) {
        case kDay:
            return &daysGroup_;
        case kHour:
            return &hoursGroup_;
        case kMinute:
            return &minutesGroup_;
        default:
            return nullptr;
    }
}

int OrderDatePickerCustomPickerDelegate::numberOfRowsInComponent(ui::PickerView&, int component) {
    const auto* rows = group(component);
    return rows ? static_cast<int>(rows->size()) : 0;
}

std::string OrderDatePickerCustomPickerDelegate::titleForRow(ui::PickerView&, int row,
                                                             int component) {
    const auto* rows = group(component);
    return rows ? rowText(*rows, row) : std::string();
}

void OrderDatePickerCustomPickerDelegate::didSelectRow(ui::PickerView& picker, int row,
                                                       int component) {
    const base::TimeOfDay now = base::LocalTime::now();
    if (component == kDay) {
        selectedDay_ = rowText(daysGroup_, row);
        const bool today = row == 0;
        // At 14:35, today gives hours 14 to 23 and minutes 35 to 59, and another day gives all
        // hours and minutes. Both vectors are rebuilt before the reloads, which need the new rows.
        hoursGroup_ = numbered(today ? now.hour : 0, 23, "时");
        minutesGroup_ = numbered(today ? now.minute : 0, 59, "分");
        picker.reloadComponent(kHour);
        picker.reloadComponent(kMinute);
    } else if (component == kHour) {
        // A day column never touched still shows today.
        const bool today = !selectedDay_ || *selectedDay_ == "今天";
        // Row 0 of today's hours is the current hour, so at 14:35 it leaves minutes 35 to 59; a
        // later row, or another day, gives 00 to 59.
        minutesGroup_ = numbered(row == 0 && today ? now.minute : 0, 59, "分");
        picker.reloadComponent(kMinute);
    }
}

void OrderDatePickerCustomPickerDelegate::configurePickerView(ui::PickerView& picker) {
    picker.setShowsSelectionIndicator(false);
}

void OrderDatePickerCustomPickerDelegate::actionSheetPickerDidSucceed(
    ui::ActionSheetPicker& sheet, const std::shared_ptr<ui::View>& origin) {
    // The flag is stored first, because setCurrentBooking tells the bar's delegate at once.
    storeYuYue("1");
    auto picker = sheet.pickerView();
    // Rows count from 0 and days from 1, and leadingInteger drops the units: 明天, 07时 and 05分 give
    // "2_07:05".
    const int day = picker->selectedRowInComponent(kDay) + 1;
    const auto hour = leadingInteger(rowText(hoursGroup_, picker->selectedRowInComponent(kHour)));
    const auto minute =
        leadingInteger(rowText(minutesGroup_, picker->selectedRowInComponent(kMinute)));
    char value[32];
    std::snprintf(value, sizeof value, "%d_%.2lld:%.2lld", day, hour, minute);
    if (auto bar = std::dynamic_pointer_cast<TaxiAttachInfoView>(origin))
        bar->setCurrentBooking(value);
}

void OrderDatePickerCustomPickerDelegate::actionSheetPickerDidCancel(
    ui::ActionSheetPicker&, const std::shared_ptr<ui::View>& origin) {
    storeYuYue("0");
    if (auto bar = std::dynamic_pointer_cast<TaxiAttachInfoView>(origin))
        bar->setCurrentBooking("");
}
