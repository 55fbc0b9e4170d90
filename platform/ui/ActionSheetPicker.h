#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

namespace ui {

class ActionSheetPicker;

// Feeds the sheet's picker and hears the outcome. The sheet keeps it alive while shown.
class ActionSheetPickerDelegate : public PickerViewDataSource, public PickerViewDelegate {
  public:
    // Before the sheet shows: a last chance to set up the picker view.
    virtual void configurePickerView(PickerView&) {}
    virtual void actionSheetPickerDidSucceed(ActionSheetPicker&,
                                             const std::shared_ptr<View>& origin) {}
    virtual void actionSheetPickerDidCancel(ActionSheetPicker&,
                                            const std::shared_ptr<View>& origin) {}
};

// A sheet sliding up from the bottom of the window with a toolbar (cancel "取消", the title,
// done "完成") over a picker view. Done and cancel tell the delegate, then the sheet goes.
class ActionSheetPicker : public View {
  public:
    static constexpr double kToolbarHeight = 44;

    ActionSheetPicker(std::string title, std::shared_ptr<ActionSheetPickerDelegate> delegate,
                      std::shared_ptr<View> origin);
    // Makes the sheet, selects the initial rows and shows it on the main window.
    static std::shared_ptr<ActionSheetPicker> showPicker(
        const std::string& title, std::shared_ptr<ActionSheetPickerDelegate> delegate,
        const std::vector<int>& initialSelections, std::shared_ptr<View> origin);
    const char* kind() const override { return "ActionSheetPicker"; }

    const std::string& title() const { return title_; }
    std::shared_ptr<PickerView> pickerView() const { return picker_; }
    std::shared_ptr<Button> doneButton() const { return done_; }
    std::shared_ptr<Button> cancelButton() const { return cancel_; }
    std::shared_ptr<View> sheet() const { return sheet_; }
    bool isVisible() const { return visible_; }

    void done();
    void cancel();
    // The sheet shown now, if any.
    static std::shared_ptr<ActionSheetPicker> current();

    void layoutSubviews() override;

  private:
    void build();
    void dismiss();

    std::string title_;
    std::shared_ptr<ActionSheetPickerDelegate> delegate_;
    std::weak_ptr<View> origin_;
    std::shared_ptr<View> sheet_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> done_, cancel_;
    std::shared_ptr<PickerView> picker_;
    bool visible_ = false;
};

}  // namespace ui
