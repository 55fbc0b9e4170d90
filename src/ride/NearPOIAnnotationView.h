#pragma once

#include <memory>
#include <string>

#include "platform/sdk/MapMarkerView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class MapModel;

// A nearby place on the map: a dot on the place's point with its name in a bubble beside it,
// left or right of the dot as the map drew it for this showing.
class NearPOIAnnotationView : public sdk::MapMarkerView {
  public:
    static constexpr double kFontSize = 13;
    static constexpr double kMaxTextWidth = 120;

    NearPOIAnnotationView(std::shared_ptr<sdk::MapMarker> marker, std::string reuseIdentifier);
    static std::shared_ptr<NearPOIAnnotationView> initWithAnnotation(
        std::shared_ptr<sdk::MapMarker> marker, const std::string& reuseIdentifier);
    const char* kind() const override { return "NearPOIAnnotationView"; }

    static ui::Size calculateAnnotationSizeWithNearPOI(const std::shared_ptr<MapModel>& nearPOI);

    std::shared_ptr<MapModel> nearPOI() const { return nearPOI_; }
    void setNearPOI(std::shared_ptr<MapModel> nearPOI);
    bool isLeftLayout() const { return isLeftLayout_; }
    void setIsLeftLayout(bool left);
    double textWidth() const { return textWidth_; }

    std::shared_ptr<ui::ImageView> poiDotImageView() const { return poiDotImageView_; }
    std::shared_ptr<ui::ImageView> poiAddressImageVIew() const { return poiAddressImageVIew_; }
    std::shared_ptr<ui::Label> poiAddressNameLabel() const { return poiAddressNameLabel_; }

    void layoutSubviews() override;

  private:
    void initViews();
    static double nameWidth(const std::shared_ptr<MapModel>& nearPOI);

    std::shared_ptr<MapModel> nearPOI_;
    bool isLeftLayout_ = false;
    std::shared_ptr<ui::ImageView> poiDotImageView_;
    std::shared_ptr<ui::ImageView> poiAddressImageVIew_;
    std::shared_ptr<ui::Label> poiAddressNameLabel_;
    double textWidth_ = 0;
};
