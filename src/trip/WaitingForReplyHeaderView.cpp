/*
 * Runs the waiting clock and shows its seconds and a driver count that climbs by random steps.
 * initWithFrame builds the labels; restartTimer resets the numbers and starts a one-second timer
 * whose ticks go to changeTime, which updates the texts and finally calls the handler. The count
 * shown is local: noticeCarCount_ only caps it.
 */
#include "src/trip/WaitingForReplyHeaderView.h"

#include <algorithm>

#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Utf16.h"
#include "src/common/Theme.h"

using Attr = ui::ConstraintMaker::Attr;

namespace {
const ui::Color kClockGreen = ui::Color::rgb(0.31, 0.671, 0.133);
}  // namespace

// Views must come from here: the image and labels exist only after initViews, and changeTime needs
// a shared owner for shared_from_this.
std::shared_ptr<WaitingForReplyHeaderView> WaitingForReplyHeaderView::initWithFrame(
    ui::Rect frame) {
    auto header = std::make_shared<WaitingForReplyHeaderView>();
    header->setFrame(frame);
    header->initViews();
    return header;
}

void WaitingForReplyHeaderView::initViews() {
    animateImageView = ui::ImageView::withImage(ui::Image::named("waiting_animation_circle"));
    animateImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(animateImageView);

    lblWait = ui::Label::create();
    lblWait->setText("已等待");
    lblWait->setFont(ui::Font::system(Theme::scaled(11)));
    lblWait->setTextColor(ui::Color::gray(0.216));
    addSubview(lblWait);

    lblTime = ui::Label::create();
    lblTime->setTextColor(kClockGreen);
    lblTime->setFont(ui::Font::system(Theme::scaled(30)));
    showTime(1);
    addSubview(lblTime);

    lblCarCount = ui::Label::create();
    lblCarCount->setTextColor(ui::Color::black());
    lblCarCount->setFont(ui::Font::system(Theme::scaled(15)));
    changLblWithString("1");
    addSubview(lblCarCount);

    animateImageView->makeConstraints([](ui::ConstraintMaker& make) {
        make.center().equalToSuperview();
        make.size(Theme::scaled(106), Theme::scaled(106));
    });
    // A local copy, since a lambda cannot capture a member by name without capturing this.
    const auto ring = animateImageView;
    lblWait->makeConstraints([ring](ui::ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(ring, Attr::Top).offset(Theme::scaled(14));
    });
    lblTime->makeConstraints([ring](ui::ConstraintMaker& make) { make.center().equalTo(ring); });
    lblCarCount->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().equalToSuperview().offset(Theme::scaled(20));
        make.centerY().equalToSuperview(Attr::Top).offset(Theme::scaled(34));
    });
}

// The floor of 1 also keeps the shown count from dropping below 1. A new cap takes effect at the
// next third second, and a lower one pulls the count down.
void WaitingForReplyHeaderView::setNoticeCarCount(long count) {
    noticeCarCount_ = std::max(count, 1L);
}

void WaitingForReplyHeaderView::showTime(std::int32_t seconds) {
    const std::string number = std::to_string(seconds);
    // The smaller font covers just the unit after the digits: for 12 the run starts at 2 and is 1
    // long, counted in UTF-16 units.
    lblTime->setAttributedText(number + "秒", {{ui::utf16::length(number), 1, std::nullopt,
                                                ui::Font::system(Theme::scaled(17))}});
    setNeedsLayout();
}

void WaitingForReplyHeaderView::changLblWithString(const std::string& count) {
    // The run starts at 3, past the three characters before the number; its length follows the
    // digits, so 12 colours units 3 and 4.
    lblCarCount->setAttributedText(
        "已通知" + count + "位司机",
        {{3, ui::utf16::length(count), Theme::orange(), ui::Font::system(22)}});
    setNeedsLayout();
}

// Leaves the cap and the label texts alone: the old seconds stay visible until the first tick, the
// old driver count until the third.
void WaitingForReplyHeaderView::restartTimer() {
    timer_.stop();
    time_ = 1;
    carCount_ = 1;
    timer_.startRepeating(1.0, this, &WaitingForReplyHeaderView::changeTime);
    animateImageView->stopRepeatingRotation();
    animateImageView->startRepeatingRotation(kRingTurnSeconds);
}

void WaitingForReplyHeaderView::stopTimer() {
    timer_.stop();
    animateImageView->stopRepeatingRotation();
}

void WaitingForReplyHeaderView::changeTime() {
    const std::int32_t t = time_;
    // Both bounds of the distribution are included. With a count of 4 and a cap of 5, a step of 2
    // gives 6 and is cut to 5.
    if (t % 3 == 0) {
        carCount_ += std::uniform_int_distribution<long>(0, 2)(random_);
        carCount_ = std::min(carCount_, noticeCarCount_);
        changLblWithString(std::to_string(carCount_));
    }
    showTime(t);
    time_ = t + 1;
    // The tick that shows 179 moves time_ to 180 and ends the run.
    if (time_ >= kTimeLimit) {
        // The handler may drop this view's screen; keep the view alive until the clock stops.
        auto keep = shared_from_this();
        // The clock is stopped after the handler returns, so a restart made inside the handler
        // would be undone. The handler may only arrange for a later one.
        if (timerDidStopedHandler_) timerDidStopedHandler_();
        stopTimer();
    }
}
