#pragma once

#include <nlohmann/json.hpp>

namespace fake {

class RoutesHome {
public:
    // The answer for the point after `poll` earlier polls: "taxi", "zhuan" and "daijia" lists
    // of {"latitude", "longitude"} texts within kRadiusMetres of the point.
    static nlohmann::ordered_json nearbyCars(double latitude, double longitude, long poll);

    static constexpr double kRadiusMetres = 1500;
};

}  // namespace fake
