#pragma once

#include <memory>

#include "platform/base/Timer.h"
#include "platform/ui/View.h"

// Four green rings spreading out from the middle of the map while the passenger waits: every
// 0.05 seconds they move out by a point and fade, and jump back once they moved a ring's width.
class SplashAnimateView : public ui::View {
  public:
    static constexpr double kRedrawSeconds = 0.05;

    SplashAnimateView();
    static std::shared_ptr<SplashAnimateView> create() {
        return std::make_shared<SplashAnimateView>();
    }

    void animate(bool start);
    bool isAnimating() const { return timer_.isRunning(); }
    double radiusDistance() const { return radiusDistance_; }
    long count() const { return count_; }

    void draw(ui::DrawContext& context, const ui::Rect& rect) override;

  private:
    void reDraw();

    double radiusDistance_;
    long count_ = 0;
    base::Timer timer_;
};
