#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "src/model/MapModel.h"

// The pick-up pin over the map's centre: a tag reading "在这里上车" on a pointer whose tip marks
// the pick-up point. It carries the pick-up place that the car poll sends.
class CurrentLocationButton : public ui::Button {
  public:
    CurrentLocationButton();
    static std::shared_ptr<CurrentLocationButton> create();

    std::shared_ptr<MapModel> currentAddress;

    std::shared_ptr<ui::ImageView> tagTextImageView;
    std::shared_ptr<ui::ImageView> tagPointerImageView;
    std::shared_ptr<ui::Label> startAddressNameLabel;

  private:
    void buildViews();
};
