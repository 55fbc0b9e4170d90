#pragma once

#include <memory>
#include <string>

#include "platform/base/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

// A busy indicator or a text-only box laid over a view: it covers the view (taking its touches
// unless user interaction is turned off) and shows a dark rounded box at the view's centre,
// moved by `yOffset`. Shown and hidden with a short fade on the run-loop clock.
class ProgressHUD : public View {
  public:
    enum class Mode { Indeterminate, Text };
    static constexpr double kFadeDuration = 0.3;

    explicit ProgressHUD(Rect frame = {});
    // A HUD covering `view` (not yet added).
    static std::shared_ptr<ProgressHUD> forView(const std::shared_ptr<View>& view);
    const char* kind() const override { return "ProgressHUD"; }

    Mode mode() const { return mode_; }
    void setMode(Mode m);
    const std::string& labelText() const { return label_->text(); }
    void setLabelText(const std::string& text);
    double margin() const { return margin_; }
    void setMargin(double m);
    double yOffset() const { return yOffset_; }
    void setYOffset(double y);
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool r) { removeOnHide_ = r; }

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    bool isShowing() const { return showing_; }

    std::shared_ptr<View> box() const { return box_; }
    std::shared_ptr<Label> label() const { return label_; }
    std::shared_ptr<View> spinner() const { return spinner_; }

    void layoutSubviews() override;

  private:
    void finishHide();
    Mode mode_ = Mode::Indeterminate;
    double margin_ = 20;
    double yOffset_ = 0;
    bool removeOnHide_ = false;
    bool showing_ = false;
    std::shared_ptr<View> box_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<View> spinner_;
    base::Timer hideTimer_;
};

}  // namespace ui
