#pragma once

#include <nlohmann/json.hpp>

namespace fake {

class RoutesHome {
  public:
    // The answer for the point after `poll` earlier polls: "taxi", "zhuan" and "daijia" lists
    // of {"latitude", "longitude"} texts within kRadiusMetres of the point, denser within
    // kNearRadiusMetres. Cars keep their places on the ground as the point moves, and each
    // circles a little from one poll to the next.
    static nlohmann::ordered_json nearbyCars(double latitude, double longitude, long poll);

    static constexpr double kRadiusMetres = 1500;
    static constexpr double kNearRadiusMetres = 500;
};

}  // namespace fake
