#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ActionSheetPicker.h"

// The booking-time picker's columns (day, hour, minute) and what its two buttons do: confirm
// hands "day_HH:MM" (day 1 today, 2 tomorrow, 3 the day after) to the extras bar it was opened
// from and raises the stored booking flag; cancel removes the bar's booking and lowers the flag.
// Today's hours and minutes start at the device's time now.
class OrderDatePickerCustomPickerDelegate : public ui::ActionSheetPickerDelegate {
  public:
    static constexpr const char* kYuYueKey = "isYuYue";

    OrderDatePickerCustomPickerDelegate();

    const std::vector<std::string>& daysGroup() const { return daysGroup_; }
    const std::vector<std::string>& hoursGroup() const { return hoursGroup_; }
    const std::vector<std::string>& minutesGroup() const { return minutesGroup_; }
    const std::optional<std::string>& selectedDay() const { return selectedDay_; }

    int numberOfComponents(ui::PickerView&) override { return 3; }
    int numberOfRowsInComponent(ui::PickerView&, int component) override;
    double widthForComponent(ui::PickerView&, int) override { return 80; }
    std::string titleForRow(ui::PickerView&, int row, int component) override;
    void didSelectRow(ui::PickerView& picker, int row, int component) override;

    void configurePickerView(ui::PickerView& picker) override;
    void actionSheetPickerDidSucceed(ui::ActionSheetPicker& sheet,
                                     const std::shared_ptr<ui::View>& origin) override;
    void actionSheetPickerDidCancel(ui::ActionSheetPicker& sheet,
                                    const std::shared_ptr<ui::View>& origin) override;

  private:
    const std::vector<std::string>* group(int component) const;

    std::vector<std::string> daysGroup_;
    std::vector<std::string> hoursGroup_;
    std::vector<std::string> minutesGroup_;
    std::optional<std::string> selectedDay_;
};
