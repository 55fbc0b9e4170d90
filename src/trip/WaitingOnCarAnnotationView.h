#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "src/ride/CalledCarAnnotationView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The marker of the passenger's own car: a car picture under a bubble. The coming car (type 0)
// shows the driving minutes and the distance to the start; a VIP car under way (1 or 2) shows
// the running fare with its mileage and time fees. Any other type shows the bare bubble.
class WaitingOnCarAnnotationView : public CalledCarAnnotationView {
  public:
    static constexpr double kWidth = 205;
    static constexpr double kHeight = 82;

    WaitingOnCarAnnotationView(std::shared_ptr<sdk::MapMarker> marker, std::string reuseIdentifier);
    static std::shared_ptr<WaitingOnCarAnnotationView> initWithAnnotation(
        std::shared_ptr<sdk::MapMarker> marker, const std::string& reuseIdentifier);
    static ui::Rect waitingOnCarAnnotationViewBounds() { return {0, 0, kWidth, kHeight}; }
    // Lets the shared map make this view for the called car's markers.
    static void registerWithMap();

    long carType() const { return carType_; }
    void setCarType(long type) override;
    const std::any& object() const { return object_; }
    void setObject(const std::any& object) override;

    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> leftImageView, rightImageView, carImageView;
    // Coming-car layout.
    std::shared_ptr<ui::Label> timeLabel, timeUnitLabel, distanceLabel;
    // Fare layout.
    std::shared_ptr<ui::Label> priceYuanLabel, priceDotLabel, priceUnitLabel, distancePriceLabel,
        timePriceLabel;

  private:
    void initViews();
    void initTaxiWaitingOnViews();
    void initVIPCarWaitingOnViews();
    void removeLayoutViews();
    std::shared_ptr<ui::Label> addLabel(const std::string& text, double fontSize,
                                        const ui::Color& colour);
    std::shared_ptr<ui::View> addSeparator();

    long carType_ = -1;
    std::any object_;
    std::shared_ptr<ui::View> separator_;
    // The labels of the current layout, so a new car type replaces them.
    std::vector<std::shared_ptr<ui::View>> layoutViews_;
};
