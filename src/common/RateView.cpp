/*
 * Lays out a row of stars and turns touches into ratings. Setters store their value, let
 * updateRateView create the stars if there are none yet, and then pass the value on to the
 * existing stars through forEachStar. Touches are converted to a distance along the stars without
 * their gaps, divided by the star size and given to setRating, which fills the stars and then
 * tells the delegate.
 */
#include "src/common/RateView.h"

#include <algorithm>
#include <cmath>

#include "src/common/Star.h"

RateView::RateView() : ui::View(ui::Rect{}) {
    setBackgroundColor(std::nullopt);
}

template <typename F>
void RateView::forEachStar(F f) {
    // Stars are looked up by tag, not by position among the subviews; an index without a star is
    // skipped.
    for (long i = 0; i < starCount_; ++i)
        if (auto star =
                std::dynamic_pointer_cast<Star>(viewWithTag(kFirstStarTag + static_cast<int>(i))))
            f(*star, i);
}

// Gaps lie only between stars: 5 stars of 20 with a padding of 5 give 5 * 20 + 4 * 5 = 120.
ui::Size RateView::intrinsicContentSize() const {
    return {static_cast<double>(starCount_) * starSize_ +
                static_cast<double>(starCount_ - 1) * padding_,
            starSize_};
}

void RateView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame({frame.origin, intrinsicContentSize()});
}

void RateView::updateRateView() {
    setFrame(frame());
    // Existing stars are kept, so each setter can call this; a new row is built only when there
    // are no subviews.
    if (!subviews().empty() || starCount_ < 1) return;
    for (long i = 0; i < starCount_; ++i) {
        auto star = Star::starWithColor(
            normal_, fill_, {static_cast<double>(i) * (starSize_ + padding_), 0}, starSize_);
        star->setTag(kFirstStarTag + static_cast<int>(i));
        addSubview(star);
    }
}

void RateView::setStarCount(long n) {
    if (n == starCount_) return;
    starCount_ = n;
    // Walks a copy, since removing a star changes the list of subviews. The old stars must all go
    // first, or updateRateView would build no new ones.
    for (const auto& s : std::vector<std::shared_ptr<ui::View>>(subviews()))
        s->removeFromSuperview();
    updateRateView();
}

void RateView::setStep(float s) {
    step_ = std::clamp(s, 0.0f, 1.0f);
}

void RateView::setStarNormalColor(const ui::Color& c) {
    normal_ = c;
    updateRateView();
    forEachStar([&](Star& s, long) { s.setColor(c); });
}

void RateView::setStarFillColor(const ui::Color& c) {
    fill_ = c;
    updateRateView();
    forEachStar([&](Star& s, long) { s.setFillColor(c); });
}

void RateView::setStarBorderColor(const ui::Color& c) {
    border_ = c;
    updateRateView();
    forEachStar([&](Star& s, long) { s.setBorderColor(c); });
}

void RateView::setStarFillMode(long m) {
    fillMode_ = m;
    updateRateView();
    forEachStar([&](Star& s, long) { s.setFillMode(static_cast<int>(m)); });
}

void RateView::placeStars() {
    forEachStar([&](Star& s, long i) {
        s.setSize(starSize_);
        s.setFrame({static_cast<double>(i) * (starSize_ + padding_), 0, starSize_, starSize_});
    });
}

void RateView::setStarSize(double s) {
    starSize_ = s;
    updateRateView();
    placeStars();
}

void RateView::setPadding(double p) {
    // A negative padding is ignored and the old one stays.
    if (p < 0) return;
    padding_ = p;
    setFrame(frame());
    updateRateView();
    placeStars();
}

void RateView::setRating(float r) {
    rating_ = r;
    updateRateView();
    forEachStar([&](Star& s, long i) {
        const double idx = static_cast<double>(i);
        // Whole stars below the rating are full, the next takes the rest: 3.5 gives 1, 1, 1, 0.5
        // and 0 for five stars.
        s.setCurrentValue(r >= idx + 1 ? 1.0 : std::max(0.0, static_cast<double>(r) - idx));
    });
    // Holds the view through the callback, in case the delegate lets go of its last other owner.
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock()) d->rateViewDidUpdateRating(*this, r);
}

void RateView::handleTouches(const std::vector<ui::Touch>& touches) {
    // The size and count checks also keep the divisions below from dividing by zero.
    if (!canRate_ || touches.empty() || starCount_ < 1 || starSize_ <= 0) return;
    const float x = static_cast<float>(touches.front().locationIn(*this).x);
    const float W = static_cast<float>(frame().width());
    const float N = static_cast<float>(starCount_);
    const float S = static_cast<float>(starSize_);
    const float P = static_cast<float>(padding_);
    const float body = W - (N - 1) * P;  // the stars' width without the gaps
    float v;
    if (x < 0) {
        v = 0;
    } else if (x > W) {
        v = body;
    } else if (step_ == 0) {
        v = x;
    } else {
        // With 5 stars of 20, padding 5 and step 0.5, body is 100 and u, one step in points, is
        // 10. A touch at x = 57 gives k = 2, d = 7 and e = 47; floor(0.5 + 4.7) is 5, so v is 50
        // and the rating 2.5. With step 1 the same touch gives 20 * floor(1 + 2.35) = 60, so 3
        // stars.
        const float u = body * step_ / N;
        const float k = std::floor(x / (S + P));
        float d = x - (S + P) * k;
        // A touch in a gap counts as the far edge of the star before it.
        if (d > S) d = S;
        const float e = S * k + d;
        v = u * std::floor(step_ + e / u);
    }
    // A touch on the last star's far edge (or past a star's full step) must not give more than
    // all the stars.
    v = std::min(v, body);
    setRating(v / S);
}
