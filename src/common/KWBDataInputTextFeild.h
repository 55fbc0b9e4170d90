#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "src/common/KWBDataInputTextFeildInputView.h"

// A text field for an amount in yuan with its own key pad. Every change of the text is checked:
// at most 18 characters, one decimal point and not first, at most `decimaldigits` places after
// it; what breaks a rule is cut back from the end. With 0 places a typed point is removed at
// once ("5." becomes "5"). A keyboard types only the pad's keys (a decimal pad). The unit "元"
// shows while there is text.
class KWBDataInputTextFeild : public ui::TextField {
  public:
    static constexpr long kNoLimit = 1000;
    static constexpr std::size_t kMaxLength = 18;

    explicit KWBDataInputTextFeild(ui::Rect frame);
    static std::shared_ptr<KWBDataInputTextFeild> create(ui::Rect frame);

    long decimaldigits() const { return decimaldigits_; }
    void setDecimaldigits(long d) { decimaldigits_ = d < 0 ? kNoLimit : d; }
    std::shared_ptr<KWBDataInputTextFeildInputView> keyPad() const { return pad_; }
    std::shared_ptr<ui::Label> unitLB() const { return unitLB_; }
    static bool hasPointWithString(const std::string& text);

  protected:
    void textDidSet(const std::string& oldText) override;

  private:
    void initInputView();
    long decimaldigits_ = kNoLimit;
    std::shared_ptr<KWBDataInputTextFeildInputView> pad_;
    std::shared_ptr<ui::Label> unitLB_;
};
