#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/sdk/MapSearchClient.h"

namespace sdk {

// The sandbox map search client: GET requests with query fields to the map search service at
// `baseUrl`, JSON answers (see the fake back-end's map search routes for the protocol). Answers
// and failures are handed to the delegate on the main run loop, in the order they arrive.
class MapSearchClientHttp : public MapSearchClient,
                            public std::enable_shared_from_this<MapSearchClientHttp> {
  public:
    explicit MapSearchClientHttp(std::string baseUrl);
    static std::shared_ptr<MapSearchClient> fromSettings();

    void reGeocodeSearch(std::shared_ptr<const ReGeocodeRequest> request) override;
    void geocodeSearch(std::shared_ptr<const GeocodeRequest> request) override;
    void placeKeywordsSearch(std::shared_ptr<const PlaceKeywordsRequest> request) override;
    void placeAroundSearch(std::shared_ptr<const PlaceAroundRequest> request) override;
    void drivingRouteSearch(std::shared_ptr<const DrivingRouteRequest> request) override;

    // Decoding of the service's answers; public so the decoding can be checked on its own.
    static ReGeocodeResponse decodeReGeocode(const nlohmann::ordered_json& answer);
    static GeocodeResponse decodeGeocode(const nlohmann::ordered_json& answer);
    static PlaceSearchResponse decodePlaces(const nlohmann::ordered_json& answer);
    static DrivingRouteResponse decodeRoute(const nlohmann::ordered_json& answer);

  private:
    using Query = std::map<std::string, std::string>;
    using Handler = std::function<void(MapSearchDelegate&, const nlohmann::ordered_json&)>;

    void send(const std::string& path, Query query, std::shared_ptr<const MapSearchRequest> request,
              Handler onAnswer);

    std::string baseUrl_;
};

}  // namespace sdk
