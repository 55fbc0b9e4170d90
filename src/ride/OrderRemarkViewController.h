#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "src/screens/BaseChildViewController.h"

class TaxiAttachInfoView;

// The remark of a taxi call: a field of at most 15 characters in the navigation bar with a
// counter of what is left, "完成" to hand the text back to the extras bar, and six quick remarks
// of which at most two can be chosen; the chosen ones, in button order, replace the field's text.
class OrderRemarkViewController : public BaseChildViewController, public ui::TextFieldDelegate {
  public:
    static constexpr int kMaxLength = 15;
    static constexpr int kQuickTagBase = 301;
    static constexpr int kQuickCount = 6;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    bool textFieldShouldChangeCharacters(ui::TextField& field, std::size_t location,
                                         std::size_t length,
                                         const std::string& replacement) override;
    void textFieldDidChange();
    void setupRemarkBtnClick(ui::Button& sender);
    void didClickedCompletedButton();

    std::string remark;
    std::weak_ptr<TaxiAttachInfoView> orgin;

    std::shared_ptr<ui::TextField> remarkTextField;
    std::shared_ptr<ui::Label> leftCharsLabel;
    std::shared_ptr<ui::Button> completedButton;
    std::array<std::shared_ptr<ui::Button>, kQuickCount> quickButtons;
    std::array<bool, kQuickCount> quickSelected{};
    int num = 0;

  private:
    void initNavigationBar();
    void createRemark();
    void setFieldText(const std::string& text);
    std::array<std::string, kQuickCount> repaceRemarkStr;
};
