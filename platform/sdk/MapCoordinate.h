#pragma once

namespace sdk {

// A point on the earth in degrees. The map view, the position client and the map search all
// speak in these.
struct MapCoordinate {
    double latitude = 0.0;
    double longitude = 0.0;

    friend bool operator==(const MapCoordinate&, const MapCoordinate&) = default;
};

}  // namespace sdk
