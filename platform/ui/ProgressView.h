#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace ui {

// A thin progress bar: the track is the view's background, the filled part a subview whose width
// follows the progress (animated on the clock when asked).
class ProgressView : public View {
  public:
    explicit ProgressView(Rect frame = {});
    static std::shared_ptr<ProgressView> create(Rect frame = {}) {
        return std::make_shared<ProgressView>(frame);
    }
    const char* kind() const override { return "ProgressView"; }

    double progress() const { return progress_; }
    // Clamped to 0..1.
    void setProgress(double p, bool animated = false);
    Color progressTintColor() const { return tint_; }
    void setProgressTintColor(const Color& c);
    Color trackTintColor() const { return backgroundColor().value_or(Color::clear()); }
    void setTrackTintColor(const Color& c) { setBackgroundColor(c); }
    std::shared_ptr<View> fillView() const { return fill_; }

    void layoutSubviews() override;

  private:
    double progress_ = 0;
    Color tint_ = Color::systemBlue();
    std::shared_ptr<View> fill_;
};

}  // namespace ui
