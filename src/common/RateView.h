/*
 * Declares a star control that holds the settings for the whole row and passes changes on to its
 * star subviews. The touch handlers share one path, which ends in setRating, the same entry that
 * calling code uses. Set the star count first: border colour, fill mode and rating are handed only
 * to the stars that exist at the time of the call.
 */
#pragma once

#include <memory>

#include "platform/ui/View.h"

class RateView;

class RateViewDelegate {
  public:
    virtual ~RateViewDelegate() = default;
    // Called at the end of setRating, for ratings set by code as well as by touch, when the stars
    // already have their new values. The default does nothing.
    virtual void rateViewDidUpdateRating(RateView& view, float rating) {}
};

// A row of drawn stars showing a rating; when `canRate`, touching or sliding over the stars sets
// the rating in steps of `step` stars (0: continuous). The delegate hears every rating set. The
// control's size always follows its stars. Stars are subviews tagged 10001 + index.
class RateView : public ui::View {
  public:
    // Creating and finding stars both count up from this tag, so the two must keep using the same
    // base.
    static constexpr int kFirstStarTag = 10001;

    RateView();
    static std::shared_ptr<RateView> create() { return std::make_shared<RateView>(); }

    float rating() const { return rating_; }
    void setRating(float r);
    bool canRate() const { return canRate_; }
    void setCanRate(bool c) { canRate_ = c; }
    float step() const { return step_; }
    void setStep(float s);
    long starCount() const { return starCount_; }
    void setStarCount(long n);
    ui::Color starNormalColor() const { return normal_; }
    void setStarNormalColor(const ui::Color& c);
    ui::Color starFillColor() const { return fill_; }
    void setStarFillColor(const ui::Color& c);
    ui::Color starBorderColor() const { return border_; }
    void setStarBorderColor(const ui::Color& c);
    long starFillMode() const { return fillMode_; }
    void setStarFillMode(long m);
    double starSize() const { return starSize_; }
    void setStarSize(double s);
    double padding() const { return padding_; }
    void setPadding(double p);
    std::weak_ptr<RateViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<RateViewDelegate> d) { delegate_ = std::move(d); }

    // Takes only the origin from `frame`; the size comes from intrinsicContentSize().
    void setFrame(const ui::Rect& frame) override;
    ui::Size intrinsicContentSize() const override;

    void touchesBegan(const std::vector<ui::Touch>& touches) override { handleTouches(touches); }
    void touchesMoved(const std::vector<ui::Touch>& touches) override { handleTouches(touches); }
    void touchesEnded(const std::vector<ui::Touch>& touches) override { handleTouches(touches); }
    // A cancelled touch sets the rating like the other phases; the earlier rating is not brought
    // back.
    void touchesCancelled(const std::vector<ui::Touch>& touches) override {
        handleTouches(touches);
    }

  private:
    void updateRateView();
    void handleTouches(const std::vector<ui::Touch>& touches);
    void placeStars();
    template <typename F>
    void forEachStar(F f);

    // Stored as given, even below 0 or above the star count; only the filling of each star is
    // limited.
    float rating_ = 0;
    bool canRate_ = false;
    // setStep holds it within 0 to 1, so one step is at most a whole star.
    float step_ = 0;
    long starCount_ = 0;
    ui::Color normal_ = ui::Color::clear(), fill_ = ui::Color::clear(),
              border_ = ui::Color::clear();
    long fillMode_ = 0;
    double starSize_ = 0;
    double padding_ = 0;
    // Weak, so the view does not keep its delegate alive.
    std::weak_ptr<RateViewDelegate> delegate_;
};
