#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

class KWBDataInputTextFeild;

// The money field's key pad: digits 1-9 (tags 100-108), "." (109), "0" (110), the hide key
// (111), a delete key and the OK key "确定". Keys are a quarter of the screen wide.
class KWBDataInputTextFeildInputView : public ui::View {
  public:
    explicit KWBDataInputTextFeildInputView(ui::Rect frame);
    static std::shared_ptr<KWBDataInputTextFeildInputView> create(ui::Rect frame);

    std::shared_ptr<ui::Button> deleteButton() const { return deleteButton_; }
    std::shared_ptr<ui::Button> sureButton() const { return sureButton_; }
    std::shared_ptr<KWBDataInputTextFeild> dataInputTextFeild() const { return field_.lock(); }
    void setDataInputTextFeild(const std::shared_ptr<KWBDataInputTextFeild>& field);

    void setSureButtonEnable(bool enable);
    void setPointNumberEnable(bool enable);
    static bool hasPointWithString(const std::string& text);

  private:
    void build();
    void numberButtonClickedAction(ui::Button& key);
    void deleteButtonClickedAction();
    void surebuttonClickedAction();

    std::shared_ptr<ui::Button> deleteButton_, sureButton_;
    std::weak_ptr<KWBDataInputTextFeild> field_;
};
