/*
 * Shows one marker's image and reports taps to the map. A view that is off the map has a null
 * map_, so a new centre offset is only stored and touches do nothing. On a map, a new offset
 * places the view again at once.
 */
#include "platform/sdk/MapMarkerView.h"

#include "platform/sdk/MapView.h"

namespace sdk {

MapMarkerView::MapMarkerView(std::shared_ptr<MapMarker> marker, std::string reuseIdentifier)
    : marker_(marker),
      reuseIdentifier_(std::move(reuseIdentifier)),
      imageView_(ui::ImageView::create()) {
    setOpaque(false);
    imageView_->setUserInteractionEnabled(false);
    addSubview(imageView_);
}

void MapMarkerView::setImage(ui::ImagePtr image) {
    imageView_->setImage(std::move(image));
}

void MapMarkerView::setCenterOffset(ui::Point offset) {
    centerOffset_ = offset;
    if (map_) map_->placeMarkerView(*this);
}

void MapMarkerView::layoutSubviews() {
    View::layoutSubviews();
    // The image stays at the back, under whatever a subclass adds, and follows the view's mode.
    imageView_->setFrame(bounds());
    imageView_->setContentMode(contentMode());
}

void MapMarkerView::touchesBegan(const std::vector<ui::Touch>&) {}

void MapMarkerView::touchesEnded(const std::vector<ui::Touch>& touches) {
    if (touches.empty() || !map_) return;
    // A finger that slid off the view before lifting selects nothing.
    if (pointInside(touches.front().locationIn(*this))) map_->userTappedMarkerView(*this);
}

}  // namespace sdk
