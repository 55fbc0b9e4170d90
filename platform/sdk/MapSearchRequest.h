#pragma once

#include <string>

#include "platform/sdk/MapCoordinate.h"

namespace sdk {

// The requests of the map search service. A request is handed to the client as a shared object
// and comes back, the same object, with its answer, so the receiver can tell its requests apart.
class MapSearchRequest {
  public:
    enum class Kind { ReGeocode, Geocode, PlaceKeywords, PlaceAround, DrivingRoute };
    virtual ~MapSearchRequest() = default;
    virtual Kind kind() const = 0;
    bool requireExtension = false;  // ask for the long form of the answer
};

// A position into an address and the places around it.
struct ReGeocodeRequest final : MapSearchRequest {
    Kind kind() const override { return Kind::ReGeocode; }
    MapCoordinate location;
    int radius = 1000;  // metres
};

// An address text into positions, optionally within a city.
struct GeocodeRequest final : MapSearchRequest {
    Kind kind() const override { return Kind::Geocode; }
    std::string address;
    std::string city;
};

// Places whose name or address holds the keywords, optionally within a city.
struct PlaceKeywordsRequest final : MapSearchRequest {
    Kind kind() const override { return Kind::PlaceKeywords; }
    std::string keywords;
    std::string city;
};

// Places around a point. Keywords are "|"-separated alternatives; types is an optional category
// filter of the same form.
struct PlaceAroundRequest final : MapSearchRequest {
    Kind kind() const override { return Kind::PlaceAround; }
    std::string keywords;
    std::string types;
    MapCoordinate location;
    int radius = 3000;  // metres
};

// A driving route; the strategy is the service's own code (0 fastest, 2 shortest, ...).
struct DrivingRouteRequest final : MapSearchRequest {
    Kind kind() const override { return Kind::DrivingRoute; }
    MapCoordinate origin;
    MapCoordinate destination;
    int strategy = 0;
};

}  // namespace sdk
