/*
 * Draws four concentric rings from a single step counter. While the timer runs, reDraw moves the
 * counter on and requests a redraw, and draw derives radii and opacity from it without changing
 * any state. Stopping keeps the counter, so a later start goes on from the same step.
 */
#include "src/trip/SplashAnimateView.h"

#include <algorithm>

#include "platform/ui/Screen.h"

SplashAnimateView::SplashAnimateView()
    : radiusDistance_(ui::Screen::width() * 250 / 375 * 0.5 * 0.25) {
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    setClipsToBounds(false);
    drawsItself_ = true;
}

void SplashAnimateView::animate(bool start) {
    if (!start) {
        timer_.stop();
        return;
    }
    if (timer_.isRunning()) return;
    timer_.startRepeating(kRedrawSeconds, this, &SplashAnimateView::reDraw);
}

void SplashAnimateView::reDraw() {
    // At least 1, so the remainder never divides by zero. A 375-point screen gives a
    // radiusDistance_ of 31.25, hence steps 0 to 30.
    const long whole = std::max(1L, static_cast<long>(radiusDistance_));
    count_ = (count_ + 1) % whole;
    setNeedsDisplay();
}

void SplashAnimateView::draw(ui::DrawContext& context, const ui::Rect&) {
    const double r = radiusDistance_;
    const double c = static_cast<double>(count_);
    const ui::Point centre = bounds().center();
    // Falls from 1 towards 0 over a cycle: the innermost ring goes from 0.7 towards 0.4, the
    // outermost from 0.2 towards nothing.
    const double fade = (r - c) / r;
    const double radii[] = {c, r + c, 2 * r + c, 3 * r + c};
    const double alphas[] = {fade * 0.3 + 0.4, fade * 0.3 + 0.3, fade * 0.2 + 0.2, fade * 0.2};
    // The line is as wide as the distance between radii, so neighbouring rings touch without a
    // gap.
    context.setLineWidth(r);
    for (int i = 0; i < 4; ++i) {
        context.setStrokeColor(ui::Color::rgb255(57, 180, 74, alphas[i]));
        context.beginPath();
        context.addEllipse({centre.x - radii[i], centre.y - radii[i], 2 * radii[i], 2 * radii[i]});
        context.strokePath();
    }
}
