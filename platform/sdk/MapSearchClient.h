#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sdk/MapSearchRequest.h"
#include "platform/sdk/MapSearchResponse.h"

namespace sdk {

// Answers of the map search client, each with the request it answers. All on the main run loop,
// in the order the answers arrive.
class MapSearchDelegate {
  public:
    virtual ~MapSearchDelegate() = default;
    virtual void onReGeocodeSearchDone(const std::shared_ptr<const ReGeocodeRequest>& request,
                                       const ReGeocodeResponse& response) {}
    virtual void onGeocodeSearchDone(const std::shared_ptr<const GeocodeRequest>& request,
                                     const GeocodeResponse& response) {}
    // Keyword and around searches share this answer; the request says which it was.
    virtual void onPlaceSearchDone(const std::shared_ptr<const MapSearchRequest>& request,
                                   const PlaceSearchResponse& response) {}
    virtual void onRouteSearchDone(const std::shared_ptr<const DrivingRouteRequest>& request,
                                   const DrivingRouteResponse& response) {}
    // No network, a refused key, a service error. The only report of a failure.
    virtual void searchRequestDidFail(const std::shared_ptr<const MapSearchRequest>& request,
                                      const std::string& error) {}
};

// The map search service's client. Requests are never cancelled: each one is answered (or
// fails) once, also when its sender lost interest.
class MapSearchClient {
  public:
    using Factory = std::function<std::shared_ptr<MapSearchClient>()>;

    virtual ~MapSearchClient() = default;

    // The app's client: over HTTP to the service named in the settings, unless a test installed
    // a factory.
    static std::shared_ptr<MapSearchClient> create();
    static void setFactory(Factory factory);

    void setDelegate(std::weak_ptr<MapSearchDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MapSearchDelegate> delegate() const { return delegate_.lock(); }

    // 0 Chinese, 1 English.
    void setLanguage(int language) { language_ = language; }
    int language() const { return language_; }

    virtual void reGeocodeSearch(std::shared_ptr<const ReGeocodeRequest> request) = 0;
    virtual void geocodeSearch(std::shared_ptr<const GeocodeRequest> request) = 0;
    virtual void placeKeywordsSearch(std::shared_ptr<const PlaceKeywordsRequest> request) = 0;
    virtual void placeAroundSearch(std::shared_ptr<const PlaceAroundRequest> request) = 0;
    virtual void drivingRouteSearch(std::shared_ptr<const DrivingRouteRequest> request) = 0;

  protected:
    int language_ = 0;

  private:
    std::weak_ptr<MapSearchDelegate> delegate_;
};

}  // namespace sdk
