/*
 * Turns positions, addresses and typed text into requests to the map service, and its answers into
 * MapModel and RouteModel records. A request method builds a new request object, keeps a pointer
 * to it and sends it through searchAPI_; the answer comes back to a delegate method with that
 * pointer, which decides whether it still counts. Routes wait in the queue routesOut_ instead, so
 * several can be out at once. The two place searches refill one shared result list. Objects must
 * come from create(), since init() makes the client that every request goes through.
 */
#include "src/ride/MapMananger.h"

#include <algorithm>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/sdk/MapServices.h"

namespace {

// The name without `city` before it ("青澜市人民政府" in 青澜市 is "人民政府"). Only the text up to
// the first "市" is ever cut, and only when it is that city: "解放路菜市场" stays whole.
std::string withoutCityPrefix(const std::string& name, const std::string& city) {
    const std::string_view shi = "市";
    // Positions are bytes: in UTF-8 青澜市 takes 9, so in 青澜市人民政府 the first 市 is found at 6, bytes 0
    // to 8 equal the city and the name from byte 9 on is returned. An empty city never matches, as
    // the compared piece holds at least the 市.
    const auto at = name.find(shi);
    if (at == std::string::npos || name.compare(0, at + shi.size(), city) != 0) return name;
    return name.substr(at + shi.size());
}

// The province, else the city: the field the city filter compares.
const std::string& regionOf(const std::string& province, const std::string& city) {
    return province.empty() ? city : province;
}

// The service takes single-precision positions. Not inlined: GCC 12's vectoriser drops a
// paired double-float-double round trip at -O2.
[[gnu::noinline]] double singlePrecision(double value) {
    // Near longitude 116 neighbouring floats lie about 0.0000076 degrees apart, so the rounding
    // moves a point by less than a metre.
    return static_cast<double>(static_cast<float>(value));
}

}  // namespace

std::shared_ptr<MapMananger> MapMananger::create() {
    // init() can't run in the constructor: weak_from_this() gives an empty pointer until a
    // shared_ptr owns the object, and the client would then have no delegate to answer.
    auto manager = std::make_shared<MapMananger>();
    manager->init();
    return manager;
}

void MapMananger::init() {
    sdk::MapServices::sharedServices().setApiKey(base::Settings::shared().text("mapKey"));
    searchAPI_ = sdk::MapSearchClient::create();
    searchAPI_->setDelegate(weak_from_this());
    searchAPI_->setLanguage(0);
}

// Requests ---------------------------------------------------------------------------------------

void MapMananger::AntiCompilationWithLocation(sdk::MapCoordinate location,
                                              ReGeocodeBlock completion) {
    // The completion is stored before the request goes out, and it stays: the overload without one
    // answers to whichever completion was given last.
    reGeocodeCompletionBlock_ = std::move(completion);
    AntiCompilationWithLocation(location);
}

void MapMananger::AntiCompilationWithLocation(sdk::MapCoordinate location) {
    // A new object for each call, even for the same spot, because isLatest() compares addresses;
    // with a reused one an old answer would pass as the latest.
    reGeocode_ = std::make_shared<sdk::ReGeocodeRequest>();
    reGeocode_->location.latitude = singlePrecision(location.latitude);
    reGeocode_->location.longitude = singlePrecision(location.longitude);
    reGeocode_->radius = 100;
    reGeocode_->requireExtension = true;
    searchAPI_->reGeocodeSearch(reGeocode_);
}

void MapMananger::CompilationWithAddress(const std::string& address, GeocodeBlock completion,
                                         ErrorBlock error) {
    geocodeCompletionBlock_ = std::move(completion);
    errorBlock_ = std::move(error);
    geocode_ = std::make_shared<sdk::GeocodeRequest>();
    geocode_->address = address;
    geocode_->city = userCity.value_or("");
    searchAPI_->geocodeSearch(geocode_);
}

void MapMananger::POIKeywordsSearchWithString(const std::string& keywords, PlacesBlock completion,
                                              ErrorBlock error) {
    poiKeyWordsSearchBlock_ = std::move(completion);
    errorBlock_ = std::move(error);
    POIKeywordsSearchWithString(keywords);
}

void MapMananger::POIKeywordsSearchWithString(const std::string& keywords) {
    poiKeywork_ = std::make_shared<sdk::PlaceKeywordsRequest>();
    poiKeywork_->requireExtension = true;
    poiKeywork_->keywords = keywords;
    // onPlaceSearchDone() filters by userCity as well, reading it when the answer arrives and not
    // when the request left.
    if (userCity && !userCity->empty()) poiKeywork_->city = *userCity;
    searchAPI_->placeKeywordsSearch(poiKeywork_);
}

void MapMananger::POIAroundSearchWithString(const std::string&, sdk::MapCoordinate location,
                                            long radius, PlacesBlock completion) {
    poiAroundSerachBlock_ = std::move(completion);
    poiAround_ = std::make_shared<sdk::PlaceAroundRequest>();
    poiAround_->keywords = kAroundKeywords;
    poiAround_->location = location;
    // 0 selects the default of 3000, while 500 stays 500.
    poiAround_->radius = radius == 0 ? 3000 : static_cast<int>(radius);
    if (searchType) poiAround_->types = *searchType;
    searchAPI_->placeAroundSearch(poiAround_);
}

void MapMananger::AMapDrivingRouteSearchWithStrategy(long strategy, sdk::MapCoordinate origin,
                                                     sdk::MapCoordinate destination,
                                                     RouteBlock completion) {
    drivingRouteSearchBlock_ = std::move(completion);
    driverRoute_ = std::make_shared<sdk::DrivingRouteRequest>();
    driverRoute_->origin = origin;
    driverRoute_->destination = destination;
    driverRoute_->strategy = static_cast<int>(strategy);
    driverRoute_->requireExtension = true;
    // Queued before it is sent, because onRouteSearchDone() ignores an answer whose request it
    // can't find here.
    routesOut_.push_back(driverRoute_);
    searchAPI_->drivingRouteSearch(driverRoute_);
}

// Answers ----------------------------------------------------------------------------------------

bool MapMananger::isLatest(const std::shared_ptr<const sdk::MapSearchRequest>& request) const {
    if (!request) return false;
    switch (request->kind()) {
        case sdk::MapSearchRequest::Kind::ReGeocode:
            return request == reGeocode_;
        case sdk::MapSearchRequest::Kind::PlaceKeywords:
            return request == poiKeywork_;
        case sdk::MapSearchRequest::Kind::PlaceAround:
            return request == poiAround_;
        case sdk::MapSearchRequest::Kind::Geocode:
            return request == geocode_;
        case sdk::MapSearchRequest::Kind::DrivingRoute:
            break;  // taken in order (onRouteSearchDone)
    }
    return false;
}

void MapMananger::onReGeocodeSearchDone(const std::shared_ptr<const sdk::ReGeocodeRequest>& request,
                                        const sdk::ReGeocodeResponse& response) {
    if (!isLatest(request)) return;
    if (!response.regeocode || !response.regeocode->addressComponent) return;
    const auto& component = *response.regeocode->addressComponent;
    const auto& pois = response.regeocode->pois;
    // With no point of interest in the answer the place is still delivered, with its address and
    // city, but its name and position stay as MapModel makes them.
    auto place = std::make_shared<MapModel>();
    if (!pois.empty()) {
        // A municipality's answer names no city: its province is the city.
        place->mName = withoutCityPrefix(
            pois.front().name, component.city.empty() ? component.province : component.city);
        place->mLatitude = static_cast<float>(pois.front().location.latitude);
        place->mLongitude = static_cast<float>(pois.front().location.longitude);
    }
    place->mAddress = component.city + component.district + component.township +
                      component.neighborhood + component.building;
    place->mCity = regionOf(component.province, component.city);
    if (reGeocodeCompletionBlock_) reGeocodeCompletionBlock_(place);
}

void MapMananger::onGeocodeSearchDone(const std::shared_ptr<const sdk::GeocodeRequest>& request,
                                      const sdk::GeocodeResponse& response) {
    if (!isLatest(request)) return;
    if (response.geocodes.empty()) return;
    if (geocodeCompletionBlock_) geocodeCompletionBlock_(response.geocodes.front().location);
}

void MapMananger::onPlaceSearchDone(const std::shared_ptr<const sdk::MapSearchRequest>& request,
                                    const sdk::PlaceSearchResponse& response) {
    if (!isLatest(request)) return;
    const bool keyword = request->kind() == sdk::MapSearchRequest::Kind::PlaceKeywords;
    // The list is emptied in place and is the same object for every answer, so a receiver that
    // keeps the pointer sees its places change; one that needs them to last has to copy the list.
    arrayResult_->clear();
    if (response.pois.empty()) {
        // An answer with no places goes to the error completion alone. When places came but all
        // are filtered out below, the places completion gets an empty list instead.
        if (errorBlock_) errorBlock_("搜索无结果");
        return;
    }
    // An unset city is the empty text, which no non-empty region contains.
    const std::string city = userCity.value_or("");
    for (const auto& place : response.pois) {
        if (keyword) {
            const std::string& region = regionOf(place.province, place.city);
            // Containment lets a short city match a longer region: 青澜 accepts 青澜市. The equality
            // test also lets a place with no region through when the city is empty.
            const bool inCity =
                region == city || (!city.empty() && region.find(city) != std::string::npos);
            if (!inCity) continue;
        }
        saveModelToRrrayWith(place);
    }
    // Each screen uses one kind of place search, so it only ever hears its own answers.
    if (poiKeyWordsSearchBlock_) poiKeyWordsSearchBlock_(arrayResult_);
    if (poiAroundSerachBlock_) poiAroundSerachBlock_(arrayResult_);
}

void MapMananger::saveModelToRrrayWith(const sdk::MapSearchPlace& place) {
    if (place.name.empty() || place.address.empty()) return;
    auto model = std::make_shared<MapModel>();
    model->mCity = place.city;
    model->mName = place.name;
    model->mLatitude = static_cast<float>(place.location.latitude);
    model->mLongitude = static_cast<float>(place.location.longitude);
    model->mAddress = place.district + place.address;
    arrayResult_->push_back(model);
}

void MapMananger::onRouteSearchDone(const std::shared_ptr<const sdk::DrivingRouteRequest>& request,
                                    const sdk::DrivingRouteResponse& response) {
    // With A, B and C out, B's route takes A and B from the queue: A's late answer is then not
    // found and is dropped, while C's is still delivered.
    const auto out = std::find(routesOut_.begin(), routesOut_.end(), request);
    // Not out any more: a newer route was delivered before this one came.
    if (out == routesOut_.end()) return;
    if (!response.route || response.route->paths.empty()) {
        // Nothing delivered: an older route that comes later still may be.
        routesOut_.erase(out);
        return;
    }
    // The end of the range is exclusive, so the + 1 includes the delivered request. `out` is
    // invalid after this.
    routesOut_.erase(routesOut_.begin(), out + 1);
    const auto& path = response.route->paths.front();
    auto route = std::make_shared<RouteModel>();
    route->rAllDistance = path.distance;
    route->rAllDuration = path.duration;
    for (const auto& step : path.steps) route->rInstructionArray.push_back(step.instruction);
    if (drivingRouteSearchBlock_) drivingRouteSearchBlock_(route);
}

void MapMananger::searchRequestDidFail(const std::shared_ptr<const sdk::MapSearchRequest>& request,
                                       const std::string& error) {
    base::log("error：", error);
    // A failed route would otherwise stay queued until a newer one is delivered. For the other
    // kinds nothing matches; their failed request stays the latest, so older answers are still
    // dropped.
    std::erase(routesOut_, request);
}
