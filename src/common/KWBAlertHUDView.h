#pragma once

#include <memory>
#include <string>

#include "platform/base/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// A small black box with a text, centred in its superview; hide() lets it stay 1.5 seconds,
// then it shrinks (0.2 s), fades to 0.8 (0.5 s) and removes itself.
class KWBAlertHUDView : public ui::View {
  public:
    KWBAlertHUDView(std::string hint, float maxWidth);
    static std::shared_ptr<KWBAlertHUDView> create(const std::string& hint, float maxWidth) {
        return std::make_shared<KWBAlertHUDView>(hint, maxWidth);
    }
    const std::string& hint() const { return hint_; }
    float maxWidth() const { return maxWidth_; }
    std::shared_ptr<ui::Label> textLabel() const { return textLabel_; }

    void hide();
    void dismiss();
    void layoutSubviews() override;

  private:
    void initTextLabel();
    void layoutSelf();
    void fade();
    std::string hint_;
    float maxWidth_;
    std::shared_ptr<ui::Label> textLabel_;
    base::Timer timer_;
};
