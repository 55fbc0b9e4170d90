#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "src/common/CustomButton.h"

class CustomAddressAlertview;

class CustomAddressAlertviewDelegate {
  public:
    virtual ~CustomAddressAlertviewDelegate() = default;
    // 0 "取消", 1 "确定".
    virtual void customAlertDidSelectRowAtIndex(CustomAddressAlertview& alert, int index) = 0;
};

// The box that asks "是否确认发布打车" with the start and the destination, over a dimmed screen.
// Its buttons carry the tags 2000000 + 0 ("取消") and 2000000 + 1 ("确定").
class CustomAddressAlertview : public ui::View {
  public:
    static constexpr int kButtonTagBase = 2000000;

    explicit CustomAddressAlertview(ui::Rect frame);
    static std::shared_ptr<CustomAddressAlertview> initWithFrame(ui::Rect frame);

    void sendBeginAddress(const std::string& begin, const std::string& end);
    void clickButton(ui::View& sender);

    std::weak_ptr<CustomAddressAlertviewDelegate> delegate;
    std::shared_ptr<ui::View> customView;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::View> sepView;
    std::shared_ptr<CustomButton> beginAddress;
    std::shared_ptr<CustomButton> endAddress;
    std::shared_ptr<ui::Label> beginllbl;
    std::shared_ptr<ui::Label> endLbl;

  private:
    void build();
};
