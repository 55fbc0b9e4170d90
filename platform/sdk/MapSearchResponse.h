#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/MapCoordinate.h"

namespace sdk {

// The answers of the map search service, as plain values.

struct MapSearchPlace {
    std::string name;
    std::string address;
    std::string district;
    std::string city;
    std::string province;
    std::string type;
    MapCoordinate location;
    int distance = 0;  // metres from the search point (around search and reverse geocoding)
};

struct MapSearchAddressComponent {
    std::string province;
    std::string city;
    std::string district;
    std::string township;
    std::string neighborhood;
    std::string building;
};

struct ReGeocodeResponse {
    struct ReGeocode {
        std::string formattedAddress;
        std::optional<MapSearchAddressComponent> addressComponent;
        std::vector<MapSearchPlace> pois;
    };
    std::optional<ReGeocode> regeocode;  // none when nothing is known at that point
};

struct GeocodeResponse {
    struct Geocode {
        std::string formattedAddress;
        std::string city;
        MapCoordinate location;
    };
    std::vector<Geocode> geocodes;
};

struct PlaceSearchResponse {
    int count = 0;
    std::vector<MapSearchPlace> pois;
};

struct DrivingRouteResponse {
    struct Step {
        std::string instruction;
        std::string road;
        std::int64_t distance = 0;  // metres
        std::int64_t duration = 0;  // seconds
    };
    struct Path {
        std::int64_t distance = 0;  // metres
        std::int64_t duration = 0;  // seconds
        int strategy = 0;
        std::vector<Step> steps;
    };
    struct Route {
        MapCoordinate origin;
        MapCoordinate destination;
        std::vector<Path> paths;
    };
    std::optional<Route> route;
};

}  // namespace sdk
