#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/base/Random.h"
#include "platform/base/Timer.h"
#include "platform/ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The band over the waiting screen's map: a turning ring with the seconds waited and the count
// of notified drivers, which grows by 0 to 2 every third second up to the number the server
// notified. The clock runs from restartTimer until it shows 179 seconds, then calls its handler.
class WaitingForReplyHeaderView : public ui::View {
  public:
    static constexpr std::int32_t kTimeLimit = 180;
    static constexpr double kRingTurnSeconds = 2.5;

    static std::shared_ptr<WaitingForReplyHeaderView> initWithFrame(ui::Rect frame);

    long carType = 0;
    long noticeCarCount() const { return noticeCarCount_; }
    // Never below 1.
    void setNoticeCarCount(long count);
    void setTimerDidStopedHandler(std::function<void()> handler) {
        timerDidStopedHandler_ = std::move(handler);
    }
    // The count steps are drawn from this seed from now on (tests).
    void setRandomSeed(std::uint32_t seed) { random_.seed(seed); }

    std::int32_t time() const { return time_; }
    long carCount() const { return carCount_; }
    bool isTimerRunning() const { return timer_.isRunning(); }

    // Starts the clock from 1 second and the count from 1, and turns the ring.
    void restartTimer();
    void stopTimer();

    std::shared_ptr<ui::ImageView> animateImageView;
    std::shared_ptr<ui::Label> lblWait;
    std::shared_ptr<ui::Label> lblTime;
    std::shared_ptr<ui::Label> lblCarCount;

  private:
    void initViews();
    void changeTime();
    void changLblWithString(const std::string& count);
    void showTime(std::int32_t seconds);

    long noticeCarCount_ = 1;
    std::int32_t time_ = 1;
    long carCount_ = 1;
    std::function<void()> timerDidStopedHandler_;
    std::mt19937 random_{base::Random::bits()};
    base::Timer timer_;
};
