#pragma once

#include <memory>

#include "platform/sdk/MapCoordinate.h"

namespace sdk {

class MapView;

// A marker on the map: an identity object with a coordinate. The map keeps the markers it was
// given; moving one moves its view.
class MapMarker {
  public:
    MapMarker() = default;
    explicit MapMarker(MapCoordinate coordinate) : coordinate_(coordinate) {}
    virtual ~MapMarker() = default;
    MapMarker(const MapMarker&) = delete;
    MapMarker& operator=(const MapMarker&) = delete;

    MapCoordinate coordinate() const { return coordinate_; }
    void setCoordinate(MapCoordinate coordinate);

  private:
    friend class MapView;
    MapCoordinate coordinate_;
    MapView* map_ = nullptr;  // the map it is on, which clears this when it lets it go
};

}  // namespace sdk
