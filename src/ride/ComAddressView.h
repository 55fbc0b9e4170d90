#pragma once

#include <memory>
#include <string>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "src/ride/CustomAddressAlertview.h"

class ComAddressView;

class ComAddressViewDelegate {
  public:
    virtual ~ComAddressViewDelegate() = default;
    // 10, 11, 12: home, work or common address confirmed as the destination; 33: set the
    // addresses up; 20: close.
    virtual void ClickSettingAddressButtonAction(int code) = 0;
    // The unpaid-order alert's answer: 0 "取消", 1 "确定".
    virtual void comAddressViewClickAlertViewButtonTag(ComAddressView& view, int index) = 0;
};

// The address-shortcut panel the home screen slides in: "回家", "上班", "常用" and a close button.
// A set address asks for confirmation with the start and the address; an unset one (missing,
// empty or "72830") offers to set the addresses up; while an order is unpaid every address
// offers the payment instead. The panel reports codes to its delegate and acts on none itself.
class ComAddressView : public ui::View,
                       public CustomAddressAlertviewDelegate,
                       public ui::AlertViewDelegate {
  public:
    static constexpr int kCloseTag = 20;
    static constexpr int kAddressTagBase = 10;
    static constexpr int kSetUpCode = 33;
    static constexpr int kUnsetAlertTag = 11;
    static constexpr int kUnpaidAlertTag = 0;

    explicit ComAddressView(ui::Rect frame);
    static std::shared_ptr<ComAddressView> initWithFrame(ui::Rect frame);

    void clickButton(ui::Button& sender);
    void customAlertDidSelectRowAtIndex(CustomAddressAlertview& alert, int index) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    std::string beginAddress;
    std::weak_ptr<ComAddressViewDelegate> delegate;
    std::shared_ptr<ui::Button> Clickbutton;
    std::shared_ptr<CustomAddressAlertview> cusAlertView;

  private:
    void build();
};
