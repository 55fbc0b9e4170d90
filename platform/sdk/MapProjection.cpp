/*
 * Converts coordinates to flat world points and back, and measures distances on a sphere. The two
 * directions undo each other only at the same zoom level. World x grows eastward from longitude
 * -180, and y grows southward from the northern limit.
 */
#include "platform/sdk/MapProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sdk {

namespace {
constexpr double kEarthRadius = 6378137.0;
constexpr double kDegree = std::numbers::pi / 180.0;
}  // namespace

double MapProjection::worldSize(double zoomLevel) {
    return kTileSize * std::exp2(zoomLevel);
}

MapPoint MapProjection::toWorld(MapCoordinate coordinate, double zoomLevel) {
    const double size = worldSize(zoomLevel);
    const double latitude = std::clamp(coordinate.latitude, -kMaxLatitude, kMaxLatitude);
    const double s = std::sin(latitude * kDegree);
    const double x = (coordinate.longitude + 180.0) / 360.0 * size;
    // At zoom 0 the size is 256, so latitude 0 gives y 128 and the northern limit about 0. Without
    // the clamp, a pole would divide by zero or take the logarithm of 0.
    const double y = (0.5 - std::log((1.0 + s) / (1.0 - s)) / (4.0 * std::numbers::pi)) * size;
    return {x, y};
}

MapCoordinate MapProjection::toCoordinate(MapPoint point, double zoomLevel) {
    const double size = worldSize(zoomLevel);
    const double longitude = point.x / size * 360.0 - 180.0;
    const double n = std::numbers::pi * (1.0 - 2.0 * point.y / size);
    const double latitude = std::atan(std::sinh(n)) / kDegree;
    return {latitude, longitude};
}

double MapProjection::metresPerPoint(double latitude, double zoomLevel) {
    return std::cos(latitude * kDegree) * 2.0 * std::numbers::pi * kEarthRadius /
           worldSize(zoomLevel);
}

double MapProjection::distanceMetres(MapCoordinate a, MapCoordinate b) {
    const double dLat = (b.latitude - a.latitude) * kDegree;
    const double dLon = (b.longitude - a.longitude) * kDegree;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * kDegree) * std::cos(b.latitude * kDegree) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root just above 1 for opposite points, where asin would give NaN.
    return 2.0 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace sdk
