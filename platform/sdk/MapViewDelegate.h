#pragma once

#include <memory>
#include <string>

#include "platform/sdk/MapMarkerView.h"
#include "platform/sdk/PositionFix.h"

namespace sdk {

class MapView;
class MapMarker;

// What the map view tells its owner. Region reports come on the main run loop, never from
// inside a call that changed the map.
class MapViewDelegate {
  public:
    virtual ~MapViewDelegate() = default;

    // The view for a marker that is being added; null for the map's default view. Ask
    // MapView::dequeueReusableMarkerView() first.
    virtual MapMarkerViewPtr mapViewViewForMarker(MapView& map,
                                                  const std::shared_ptr<MapMarker>& marker) {
        return nullptr;
    }
    virtual void mapViewRegionWillChange(MapView& map, bool animated) {}
    // The visible region settled: once after the changes made in code during one turn of the
    // run loop (after their animation), once at the end of a drag.
    virtual void mapViewRegionDidChange(MapView& map, bool animated) {}
    virtual void mapViewDidSelectMarkerView(MapView& map, const MapMarkerViewPtr& view) {}
    // The map's own user location (only while it shows the user location).
    virtual void mapViewDidUpdateUserLocation(MapView& map, const PositionFix& fix) {}
    virtual void mapViewDidFailToLocateUser(MapView& map, const std::string& error) {}
};

}  // namespace sdk
