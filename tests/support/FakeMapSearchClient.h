/*
 * Stands in for map search so that a test decides when and how a request is answered. install()
 * sets a factory that adds each client it makes to a shared registry, and the app's calls then
 * land in that client's lists. The test takes a request from a list and passes it back to answer()
 * or fail(), which call the delegate directly, in the test's own turn, without the run loop.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/MapSearchClient.h"

// The map search client of tests: it records every request and answers only when the test
// says so, with what the test gives. install() makes every client the app creates from now on
// a new one, kept in `clients` in order of creation.
class FakeMapSearchClient : public sdk::MapSearchClient {
  public:
    struct Registry {
        std::vector<std::shared_ptr<FakeMapSearchClient>> clients;
        // Null until the app has made a client, so the code that creates one has to run first.
        std::shared_ptr<FakeMapSearchClient> last() const {
            return clients.empty() ? nullptr : clients.back();
        }
    };

    static std::shared_ptr<Registry> install() {
        auto registry = std::make_shared<Registry>();
        // The factory shares ownership of the registry, and the registry of its clients, so
        // recorded requests can still be read after the app lets a client go.
        sdk::MapSearchClient::setFactory([registry] {
            auto client = std::make_shared<FakeMapSearchClient>();
            registry->clients.push_back(client);
            return client;
        });
        return registry;
    }
    static void uninstall() { sdk::MapSearchClient::setFactory({}); }

    void reGeocodeSearch(std::shared_ptr<const sdk::ReGeocodeRequest> r) override {
        // The same pointer goes into both lists: a geocode followed by a route gives geocodes[0]
        // == all[0] and routes[0] == all[1].
        reGeocodes.push_back(r);
        all.push_back(r);
    }
    void geocodeSearch(std::shared_ptr<const sdk::GeocodeRequest> r) override {
        geocodes.push_back(r);
        all.push_back(r);
    }
    void placeKeywordsSearch(std::shared_ptr<const sdk::PlaceKeywordsRequest> r) override {
        keywordSearches.push_back(r);
        all.push_back(r);
    }
    void placeAroundSearch(std::shared_ptr<const sdk::PlaceAroundRequest> r) override {
        aroundSearches.push_back(r);
        all.push_back(r);
    }
    void drivingRouteSearch(std::shared_ptr<const sdk::DrivingRouteRequest> r) override {
        routes.push_back(r);
        all.push_back(r);
    }

    // A reverse-geocoding answer in the sandbox city whose first nearby place is `poiName`.
    static sdk::ReGeocodeResponse reGeocodeAnswer(const std::string& poiName) {
        sdk::ReGeocodeResponse r;
        // The result starts empty and must exist before the fields below are filled.
        r.regeocode.emplace();
        r.regeocode->addressComponent =
            sdk::MapSearchAddressComponent{"江宁省", "青澜市", "中山区", "府前街道", "", ""};
        sdk::MapSearchPlace poi;
        poi.name = poiName;
        // Latitude comes first; 114.2981 could not be one, as latitudes end at 90.
        poi.location = {30.5811, 114.2981};
        r.regeocode->pois.push_back(poi);
        return r;
    }

    // Answers, as the client gives them to its delegate.
    void answer(const std::shared_ptr<const sdk::ReGeocodeRequest>& r,
                const sdk::ReGeocodeResponse& response) {
        // The delegate is looked up at answer time, and with none the answer is dropped. Requests
        // can be answered in any order, so a test can let an older answer arrive after a newer
        // one.
        if (auto d = delegate()) d->onReGeocodeSearchDone(r, response);
    }
    void answer(const std::shared_ptr<const sdk::GeocodeRequest>& r,
                const sdk::GeocodeResponse& response) {
        if (auto d = delegate()) d->onGeocodeSearchDone(r, response);
    }
    // Takes the base request type because keyword and around searches share one callback.
    void answer(const std::shared_ptr<const sdk::MapSearchRequest>& r,
                const sdk::PlaceSearchResponse& response) {
        if (auto d = delegate()) d->onPlaceSearchDone(r, response);
    }
    void answer(const std::shared_ptr<const sdk::DrivingRouteRequest>& r,
                const sdk::DrivingRouteResponse& response) {
        if (auto d = delegate()) d->onRouteSearchDone(r, response);
    }
    void fail(const std::shared_ptr<const sdk::MapSearchRequest>& r, const std::string& error) {
        if (auto d = delegate()) d->searchRequestDidFail(r, error);
    }

    std::vector<std::shared_ptr<const sdk::ReGeocodeRequest>> reGeocodes;
    std::vector<std::shared_ptr<const sdk::GeocodeRequest>> geocodes;
    std::vector<std::shared_ptr<const sdk::PlaceKeywordsRequest>> keywordSearches;
    std::vector<std::shared_ptr<const sdk::PlaceAroundRequest>> aroundSearches;
    std::vector<std::shared_ptr<const sdk::DrivingRouteRequest>> routes;
    // Keeps the order across kinds, which the separate lists cannot show.
    std::vector<std::shared_ptr<const sdk::MapSearchRequest>> all;
};
