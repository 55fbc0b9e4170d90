/*
 * Stores the new coordinate first, so that the map's markerMoved already sees it.
 */
#include "platform/sdk/MapMarker.h"

#include "platform/sdk/MapView.h"

namespace sdk {

void MapMarker::setCoordinate(MapCoordinate coordinate) {
    coordinate_ = coordinate;
    if (map_) map_->markerMoved(*this);
}

}  // namespace sdk
