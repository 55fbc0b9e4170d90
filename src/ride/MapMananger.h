#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/MapCoordinate.h"
#include "platform/sdk/MapSearchClient.h"
#include "src/model/MapModel.h"
#include "src/model/RouteModel.h"
#include "src/ride/MapModelList.h"

// A screen's map-search helper: reverse geocoding, keyword place search in the passenger's
// city, nearby places and driving routes, answered as the app's own records. One stored
// completion per kind of request: a new call replaces it. An answer never undoes a newer one of
// its kind. Each place search (reverse geocoding, address geocoding, keywords, nearby) asks about
// a new spot or text, so only the answer to the latest one reaches the completion (an earlier one
// that arrives late is dropped). A route is asked again as the car moves or the screen comes
// back: route answers reach the completion in the order they come, and only one older than a
// route already delivered is dropped (a slow service still shows every route that comes in
// order). Failed searches are only logged. A completion is kept until the next of its kind: a
// screen that owns the helper hands it completions that hold the screen weakly (base::bindWeak),
// or the two keep each other alive.
class MapMananger : public sdk::MapSearchDelegate,
                    public std::enable_shared_from_this<MapMananger> {
  public:
    using ReGeocodeBlock = std::function<void(const std::shared_ptr<MapModel>& place)>;
    using GeocodeBlock = std::function<void(const sdk::MapCoordinate& location)>;
    using PlacesBlock = std::function<void(const std::shared_ptr<MapModelList>& places)>;
    using RouteBlock = std::function<void(const std::shared_ptr<RouteModel>& route)>;
    using ErrorBlock = std::function<void(const std::string& error)>;

    // The categories of a nearby search.
    static constexpr const char* kAroundKeywords =
        "地名地址信息|风景名胜|地铁站|政府机构及社会团体|商务|5星级酒店";

    MapMananger() = default;
    static std::shared_ptr<MapMananger> create();

    void AntiCompilationWithLocation(sdk::MapCoordinate location, ReGeocodeBlock completion);
    void AntiCompilationWithLocation(sdk::MapCoordinate location);
    void CompilationWithAddress(const std::string& address, GeocodeBlock completion,
                                ErrorBlock error);
    void POIKeywordsSearchWithString(const std::string& keywords, PlacesBlock completion,
                                     ErrorBlock error);
    void POIKeywordsSearchWithString(const std::string& keywords);
    // The text is not used: a nearby search asks for the helper's own categories.
    void POIAroundSearchWithString(const std::string& text, sdk::MapCoordinate location,
                                   long radius, PlacesBlock completion);
    void AMapDrivingRouteSearchWithStrategy(long strategy, sdk::MapCoordinate origin,
                                            sdk::MapCoordinate destination, RouteBlock completion);
    void saveModelToRrrayWith(const sdk::MapSearchPlace& place);

    // The city that limits and filters the keyword search; unset until the caller sets it.
    std::optional<std::string> userCity;
    // A category filter for the nearby search when set.
    std::optional<std::string> searchType;

    const std::shared_ptr<MapModelList>& resultList() const { return arrayResult_; }

    // The search client's answers.
    void onReGeocodeSearchDone(const std::shared_ptr<const sdk::ReGeocodeRequest>& request,
                               const sdk::ReGeocodeResponse& response) override;
    void onGeocodeSearchDone(const std::shared_ptr<const sdk::GeocodeRequest>& request,
                             const sdk::GeocodeResponse& response) override;
    void onPlaceSearchDone(const std::shared_ptr<const sdk::MapSearchRequest>& request,
                           const sdk::PlaceSearchResponse& response) override;
    void onRouteSearchDone(const std::shared_ptr<const sdk::DrivingRouteRequest>& request,
                           const sdk::DrivingRouteResponse& response) override;
    void searchRequestDidFail(const std::shared_ptr<const sdk::MapSearchRequest>& request,
                              const std::string& error) override;

  private:
    void init();
    // False for an answer to a place search overtaken by a newer one of its kind: a spot the map
    // has left, a text no longer typed.
    bool isLatest(const std::shared_ptr<const sdk::MapSearchRequest>& request) const;

    std::shared_ptr<sdk::MapSearchClient> searchAPI_;
    std::shared_ptr<sdk::ReGeocodeRequest> reGeocode_;
    std::shared_ptr<sdk::GeocodeRequest> geocode_;
    std::shared_ptr<sdk::PlaceKeywordsRequest> poiKeywork_;
    std::shared_ptr<sdk::PlaceAroundRequest> poiAround_;
    std::shared_ptr<sdk::DrivingRouteRequest> driverRoute_;
    // The route requests out whose answers may still be delivered, oldest first: a delivered
    // route takes itself and every older one out.
    std::deque<std::shared_ptr<const sdk::DrivingRouteRequest>> routesOut_;
    std::shared_ptr<MapModelList> arrayResult_ = std::make_shared<MapModelList>();

    ReGeocodeBlock reGeocodeCompletionBlock_;
    GeocodeBlock geocodeCompletionBlock_;
    PlacesBlock poiKeyWordsSearchBlock_;
    PlacesBlock poiAroundSerachBlock_;
    RouteBlock drivingRouteSearchBlock_;
    ErrorBlock errorBlock_;
};
