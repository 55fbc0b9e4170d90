/*
 * Declares the shared map view, which acts as delegate to both the SDK map and the position client
 * and passes on to its own delegate what a screen needs to know. Screens add and remove markers
 * through it, while the map calls back for each marker's view. The last fix and the passenger's
 * marker outlive a change of screen; the other markers do not.
 */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/sdk/MapView.h"
#include "platform/sdk/PositionClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "src/ride/JNCustomAnnotation.h"
#include "src/ride/ZRMapViewDelegate.h"

// The one map of the app. The home, confirmation, waiting and driver screens each take it when
// they come on screen (initMapView), add their markers and become its delegate; it draws every
// marker by its tag and tells the owner when the map settled and when a nearby place was tapped.
class ZRMapView : public ui::View, public sdk::MapViewDelegate, public sdk::PositionClientDelegate {
  public:
    // Marker views are reused per identifier. Kinds that need a different class or offset
    // therefore have their own, and a new kind should share one only if every differing property
    // is set again on reuse.
    static constexpr const char* kUserReuseIdentifier = "userAnnotationReuseIndetifier";
    static constexpr const char* kPOIReuseIdentifier = "POIAnnotationReuseIndetifier";
    static constexpr const char* kNearCarReuseIdentifier = "NearCarAnnotationReuseIndetifier";
    static constexpr const char* kCalledCarReuseIdentifier =
        "WaitingOnCarAnnotationReuseIndetifier";
    static constexpr const char* kCalledCarStartedReuseIdentifier =
        "WaitingOnCarStartedAnnotationReuseIndetifier";
    static constexpr const char* kStartReuseIdentifier = "startAnnotationReuseIndetifier";
    // The zoom that initMapView() and the location button return to; initViews() starts the map at
    // 15.2.
    static constexpr double kHomeZoomLevel = 17;

    // Leaves mapView null; sharedZRMapView() returns a map that is ready for use.
    ZRMapView();
    ~ZRMapView() override;
    static std::shared_ptr<ZRMapView> sharedZRMapView();
    // Tests start each case with a new map.
    static void setShared(std::shared_ptr<ZRMapView> map);
    const char* kind() const override { return "ZRMapView"; }

    // Held weakly and single: a new owner replaces the last one, and with no owner the events are
    // dropped.
    std::weak_ptr<ZRMapViewDelegate> delegate;
    std::shared_ptr<sdk::MapView> mapView;
    // Empty until the first fix. It survives initMapView(), so the next screen can centre at once.
    std::optional<sdk::PositionFix> userLocation;
    bool shouldCenterUserLocation = false;
    std::shared_ptr<ui::Button> userLocationButton;

    void initMapView();
    void clearSubviews();
    void showAllAnnotations();
    void addAnnotation(const std::shared_ptr<sdk::MapMarker>& annotation);
    void removeAnnotation(const std::shared_ptr<sdk::MapMarker>& annotation);
    template <class Marker>
    void addAnnotations(const std::vector<std::shared_ptr<Marker>>& annotations) {
        // Null entries are skipped by addAnnotation().
        for (const auto& a : annotations) addAnnotation(a);
    }
    template <class Marker>
    void removeAnnotations(const std::vector<std::shared_ptr<Marker>>& annotations) {
        // The copy keeps the loop valid if the caller's vector changes while markers are being
        // removed.
        const auto copy = annotations;
        for (const auto& a : copy) removeAnnotation(a);
    }
    // The centre is in this view's own coordinates.
    void showCurrentUserLoctionButtonWithCenterPostion(ui::Point center);
    void didClicekedUserLoctionButton();
    void startLocation();
    void didUpdatedUserLocation(const sdk::PositionFix& location);

    // What the next settled move will report to the delegate.
    bool shouldGetNearPOIs() const { return shouldGetNearPOIs_; }
    std::shared_ptr<JNCustomAnnotation> userAnnotation() const { return userAnnotation_; }

    void setFrame(const ui::Rect& frame) override;

    // The map's callbacks.
    sdk::MapMarkerViewPtr mapViewViewForMarker(
        sdk::MapView& map, const std::shared_ptr<sdk::MapMarker>& marker) override;
    void mapViewRegionWillChange(sdk::MapView& map, bool animated) override;
    void mapViewRegionDidChange(sdk::MapView& map, bool animated) override;
    void mapViewDidSelectMarkerView(sdk::MapView& map, const sdk::MapMarkerViewPtr& view) override;
    void mapViewDidFailToLocateUser(sdk::MapView& map, const std::string& error) override;
    // The position client's.
    void positionClientDidUpdate(sdk::PositionClient& client, const sdk::PositionFix& fix) override;

  private:
    void initViews();
    sdk::MapMarkerViewPtr plainView(const std::shared_ptr<sdk::MapMarker>& marker,
                                    const char* reuseIdentifier, const char* image, ui::Size size,
                                    std::optional<ui::Point> offset);

    std::shared_ptr<sdk::PositionClient> locationManager_;
    // Created with the first fix and moved by later ones; kept here even while it is off the map.
    std::shared_ptr<JNCustomAnnotation> userAnnotation_;
    // Cleared by a tap on a nearby place and set again after each reported move.
    bool shouldGetNearPOIs_ = false;
};
