#pragma once

#include "platform/sdk/MapCoordinate.h"

namespace sdk {

// A point on the flat map in "world points": at zoom 0 the whole world is a square of 256 points,
// and each zoom level doubles it (Web Mercator).
struct MapPoint {
    double x = 0.0;
    double y = 0.0;
};

// Web Mercator between coordinates and world points at a (fractional) zoom level.
class MapProjection {
  public:
    static constexpr double kTileSize = 256.0;
    // Beyond this latitude the projection goes to infinity; coordinates are clamped to it.
    static constexpr double kMaxLatitude = 85.05112878;

    static double worldSize(double zoomLevel);
    static MapPoint toWorld(MapCoordinate coordinate, double zoomLevel);
    static MapCoordinate toCoordinate(MapPoint point, double zoomLevel);
    // Metres on the ground per world point at that latitude and zoom.
    static double metresPerPoint(double latitude, double zoomLevel);
    // Great-circle distance in metres.
    static double distanceMetres(MapCoordinate a, MapCoordinate b);
};

}  // namespace sdk
