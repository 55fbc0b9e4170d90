#pragma once

#include <nlohmann/json.hpp>

namespace fake {

class FakeBackend;

// The home screen's nearby cars: replaces the plain "getdrivers" answer with cars of the three
// kinds that stay where they are in the city (the pin moving does not drag them along) and
// drive a little between two polls.
void installHomeRoutes(FakeBackend& backend);

class RoutesHome {
public:
    // The answer for the point after `poll` earlier polls: "taxi", "zhuan" and "daijia" lists
    // of {"latitude", "longitude"} texts within kRadiusMetres of the point.
    static nlohmann::ordered_json nearbyCars(double latitude, double longitude, long poll);

    static constexpr double kRadiusMetres = 1500;
};

}  // namespace fake
