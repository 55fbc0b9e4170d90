#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// Told when the passenger checks or unchecks the agreement box.
class CheckIsAgreeProtocolViewDelegate {
  public:
    virtual ~CheckIsAgreeProtocolViewDelegate() = default;
    virtual void isSelected(bool selected) = 0;
};

// The sign-in screen's agreement line: a check box (checked from the start), "阅读并同意" and
// the agreement's name, which takes no taps.
class CheckIsAgreeProtocolView : public ui::View {
  public:
    explicit CheckIsAgreeProtocolView(ui::Rect frame);
    static std::shared_ptr<CheckIsAgreeProtocolView> create(ui::Rect frame);

    std::shared_ptr<ui::Button> btn;
    std::shared_ptr<ui::Label> lbl;
    std::shared_ptr<ui::Label> lblLink;
    std::weak_ptr<CheckIsAgreeProtocolViewDelegate> delegate;

  private:
    void build();
    void boxTapped();
};
