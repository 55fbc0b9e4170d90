/*
 * Keeps one map view that the screens pass between them and connects it to the position client. A
 * position fix moves the passenger's marker, is stored in userLocation and may centre the map. A
 * settled or tapped map is reported to the current delegate, with shouldGetNearPOIs_ carrying over
 * from a tap to the move it causes. initViews() must have run before the other methods, since
 * nearly all of them use mapView unchecked, and a screen taking over calls initMapView() to clear
 * what the last one left.
 */
#include "src/ride/ZRMapView.h"

#include "platform/base/Bind.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/base/Settings.h"
#include "platform/base/SharedInstance.h"
#include "platform/sdk/MapServices.h"
#include "platform/sdk/PositionPermission.h"
#include "platform/ui/Screen.h"
#include "src/model/MapModel.h"
#include "src/ride/CalledCarAnnotationView.h"
#include "src/ride/NearPOIAnnotationView.h"

namespace {

base::SharedInstance<ZRMapView> sharedMap;

// The side of a nearby place's text is drawn anew for every showing.
bool drawLeftSide() {
    return base::Random::between(0, 1) == 1;
}

}  // namespace

ZRMapView::ZRMapView() : ui::View(ui::Rect{}) {}

ZRMapView::~ZRMapView() = default;

// Creates the map on the first request. initViews() hands out shared pointers to this object, so
// it runs after make_shared and not in the constructor.
std::shared_ptr<ZRMapView> ZRMapView::sharedZRMapView() {
    return sharedMap.get([] {
        auto map = std::make_shared<ZRMapView>();
        map->initViews();
        return map;
    });
}

void ZRMapView::setShared(std::shared_ptr<ZRMapView> map) {
    sharedMap.set(std::move(map));
}

void ZRMapView::initViews() {
    sdk::MapServices::sharedServices().setApiKey(base::Settings::shared().text("mapKey"));
    const ui::Rect bounds = this->bounds();
    // The view is created with an empty frame, so the map starts 0 wide and 40 high; setFrame()
    // gives it its real size.
    mapView = sdk::MapView::create({0, -20, bounds.width(), bounds.height() + 40});
    mapView->showsScale = false;
    mapView->mapType = sdk::MapView::MapType::Standard;
    mapView->setBackgroundColor(ui::Color::clear());
    mapView->setUserTrackingMode(sdk::MapView::UserTrackingMode::Follow);
    mapView->showsCompass = false;
    mapView->rotateEnabled = false;
    mapView->rotateCameraEnabled = false;
    mapView->setZoomLevel(15.2, true);
    // The passenger's accuracy circle is ours to draw, and we draw none.
    mapView->customizeUserLocationAccuracyCircle = true;
    mapView->setShowsUserLocation(true);
    mapView->setDelegate(std::shared_ptr<sdk::MapViewDelegate>(base::sharedFrom(this)));
    mapView->setShowsUserLocation(false);
    // A centre of exactly 0, 0 marks the map as never centred; didUpdatedUserLocation() tests for
    // it on each fix.
    mapView->setCenterCoordinate({0, 0});
    addSubview(mapView);

    auto dot = ui::View::create({0, 0, 2, 2});
    dot->setBackgroundColor(ui::Color::rgb(1, 0, 0));
    dot->setCenter(mapView->center());
    addSubview(dot);

    sdk::PositionPermission::requestAlwaysAuthorization();
}

void ZRMapView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    // The map reaches 20 points above the view and 20 below it, whatever size the owner gives.
    if (mapView) mapView->setFrame({0, -20, frame.width(), frame.height() + 40});
}

// Hands the map to a new screen: the previous owner's subviews and markers go, zoom and position
// updates are set up again, and the map centres on the last known fix. The passenger's marker is
// removed with the others and returns with the next fix. The delegate set here is the map's own;
// the screen still has to set ZRMapView's delegate itself.
void ZRMapView::initMapView() {
    clearSubviews();
    mapView->removeMarkers(mapView->markers());
    mapView->setUserTrackingMode(sdk::MapView::UserTrackingMode::Follow);
    mapView->setDelegate(std::shared_ptr<sdk::MapViewDelegate>(base::sharedFrom(this)));
    mapView->setLogoCenter({-100, 100});
    base::log("map zoom level: ", base::Format::printfF(mapView->zoomLevel()));
    if (mapView->zoomLevel() != kHomeZoomLevel) mapView->setZoomLevel(kHomeZoomLevel, true);
    startLocation();
    didClicekedUserLoctionButton();
}

void ZRMapView::clearSubviews() {
    // A copy, so that removing views does not disturb the loop.
    const auto subviews = this->subviews();
    for (const auto& view : subviews) {
        // The location button is detached here too, but the member keeps it for the next time it
        // is shown.
        if (view != mapView) view->removeFromSuperview();
    }
}

void ZRMapView::showAllAnnotations() {
    mapView->showMarkers(mapView->markers(), true);
}

// Safe to repeat for a marker that already has a view: it is not added a second time. Null is
// ignored.
void ZRMapView::addAnnotation(const std::shared_ptr<sdk::MapMarker>& annotation) {
    if (!annotation) return;
    if (auto view = mapView->viewForMarker(*annotation)) {
        // The called car's view takes the new data in place; anything else already shown stays.
        auto carView = std::dynamic_pointer_cast<CalledCarAnnotationView>(view);
        auto custom = std::dynamic_pointer_cast<JNCustomAnnotation>(annotation);
        if (carView && custom) carView->setObject(custom->object);
        return;
    }
    mapView->addMarker(annotation);
}

void ZRMapView::removeAnnotation(const std::shared_ptr<sdk::MapMarker>& annotation) {
    mapView->removeMarker(annotation);
}

void ZRMapView::showCurrentUserLoctionButtonWithCenterPostion(ui::Point center) {
    // The button is made once and then reused by every screen.
    if (!userLocationButton) {
        userLocationButton = ui::Button::create();
        userLocationButton->setImage(ui::Image::named("user_location"));
        userLocationButton->setImageEdgeInsets({});
        userLocationButton->addTarget(ui::Control::Event::TouchUpInside, this,
                                      &ZRMapView::didClicekedUserLoctionButton);
        addSubview(userLocationButton);
    }
    // The centre is turned into a 35-point square: a centre of 100, 500 gives the origin 82.5,
    // 482.5.
    userLocationButton->setFrame({center.x - 17.5, center.y - 17.5, 35, 35});
    // clearSubviews() may have detached the button since it was last shown.
    if (!userLocationButton->superview()) addSubview(userLocationButton);
    userLocationButton->setHidden(false);
}

// Also the last step of initMapView(), so a new owner starts centred on the passenger without a
// tap.
void ZRMapView::didClicekedUserLoctionButton() {
    if (mapView->zoomLevel() != kHomeZoomLevel) mapView->setZoomLevel(kHomeZoomLevel, true);
    if (userLocation) {
        mapView->setCenterCoordinate(userLocation->coordinate);
    } else {
        // Before our first fix: the map's own idea of the user location (none yet: 0, 0).
        const auto own = mapView->userLocation();
        // Falling back to 0, 0 leaves the map in its never-centred state, so the first fix will
        // still centre it and ask for places.
        mapView->setCenterCoordinate(own ? own->coordinate : sdk::MapCoordinate{});
    }
}

void ZRMapView::startLocation() {
    // The client is created once; later calls only start the updates again.
    if (!locationManager_) {
        locationManager_ = sdk::PositionClient::create();
        locationManager_->setDelegate(
            std::shared_ptr<sdk::PositionClientDelegate>(base::sharedFrom(this)));
    }
    locationManager_->startUpdatingLocation();
}

void ZRMapView::positionClientDidUpdate(sdk::PositionClient&, const sdk::PositionFix& fix) {
    didUpdatedUserLocation(fix);
}

void ZRMapView::didUpdatedUserLocation(const sdk::PositionFix& location) {
    base::log("user location updated");
    // One marker object serves all fixes, so later fixes move it and do not add another.
    if (!userAnnotation_) {
        userAnnotation_ =
            JNCustomAnnotation::create(location.coordinate, JNCustomAnnotation::kPassenger);
    }
    userAnnotation_->setCoordinate(location.coordinate);
    // Called on every fix because initMapView() may have removed the marker; while its view is
    // showing, the call changes nothing.
    addAnnotation(userAnnotation_);
    // Stored before the delegate is told below, so the owner can already read the new position.
    userLocation = location;
    const sdk::MapCoordinate center = mapView->centerCoordinate();
    base::log("mapView.centerCoordinate: ", base::Format::printfF(center.latitude), " , ",
              base::Format::printfF(center.longitude));
    if (center.latitude == 0 && center.longitude == 0) {
        // The map was never centred: show the passenger and let the owner fetch the places.
        mapView->setCenterCoordinate(location.coordinate);
        // Passes true directly, whatever shouldGetNearPOIs_ holds at this moment.
        if (auto d = delegate.lock()) d->zrMapViewDidChangedRegion(*this, true);
    }
    // Applies to every fix, so while the flag is set the map returns to the passenger even after
    // being dragged away.
    if (shouldCenterUserLocation) mapView->setCenterCoordinate(location.coordinate);
}

// Map callbacks ---------------------------------------------------------------------------------

sdk::MapMarkerViewPtr ZRMapView::plainView(const std::shared_ptr<sdk::MapMarker>& marker,
                                           const char* reuseIdentifier, const char* image,
                                           ui::Size size, std::optional<ui::Point> offset) {
    // A reused view may last have served another marker, so the image, bounds and content mode are
    // set again below.
    sdk::MapMarkerViewPtr view = mapView->dequeueReusableMarkerView(reuseIdentifier);
    if (!view) view = std::make_shared<sdk::MapMarkerView>(marker, reuseIdentifier);
    // The nearby cars share one identifier, so the image is set on every hand-out.
    view->setImage(ui::Image::named(image));
    view->setBounds({0, 0, size.width, size.height});
    view->setContentMode(ui::ContentMode::ScaleAspectFit);
    // Without an offset a reused view keeps its old one. That works because the passenger and
    // start markers, which pass none, share no identifier with the cars, which do.
    if (offset) view->setCenterOffset(*offset);
    return view;
}

sdk::MapMarkerViewPtr ZRMapView::mapViewViewForMarker(
    sdk::MapView&, const std::shared_ptr<sdk::MapMarker>& marker) {
    auto annotation = std::dynamic_pointer_cast<JNCustomAnnotation>(marker);
    // Markers of other classes carry no tag to choose by and get no view from here.
    if (!annotation) return nullptr;
    const double w = ui::Screen::width();
    switch (annotation->tag) {
        case JNCustomAnnotation::kPassenger:
            return plainView(marker, kUserReuseIdentifier, "user_annotation", {26, 26}, {});
        case JNCustomAnnotation::kStart:
            return plainView(marker, kStartReuseIdentifier, "start_address_icon", {26, 26}, {});
        // The three kinds of nearby car are 40 points high and raised by 16, so the marked point
        // lies 20 - 16 = 4 points above the image's lower edge.
        case JNCustomAnnotation::kNearDesignatedDriver:
            return plainView(marker, kNearCarReuseIdentifier, "near_driver", {30, 40},
                             ui::Point{0, -16});
        case JNCustomAnnotation::kNearTaxi:
            return plainView(marker, kNearCarReuseIdentifier, "near_taxi", {30, 40},
                             ui::Point{0, -16});
        case JNCustomAnnotation::kNearVIPCar:
            return plainView(marker, kNearCarReuseIdentifier, "near_vip_car", {30, 40},
                             ui::Point{0, -16});
        case JNCustomAnnotation::kNearPOI: {
            auto view = std::dynamic_pointer_cast<NearPOIAnnotationView>(
                mapView->dequeueReusableMarkerView(kPOIReuseIdentifier));
            if (!view)
                view = NearPOIAnnotationView::initWithAnnotation(marker, kPOIReuseIdentifier);
            std::shared_ptr<MapModel> place;
            // The pointer form of any_cast gives null instead of throwing when the object holds
            // another type; place then stays null.
            if (auto p = std::any_cast<std::shared_ptr<MapModel>>(&annotation->object)) place = *p;
            const ui::Size size = NearPOIAnnotationView::calculateAnnotationSizeWithNearPOI(place);
            view->setBounds({0, 0, size.width, size.height});
            view->setNearPOI(place);
            // The dot, 5 points in from the outer edge, sits on the place's point.
            const bool left = drawLeftSide();
            view->setIsLeftLayout(left);
            const double half = view->bounds().width() / 2;
            // With a 375-point screen and a view 100 wide, the left layout shifts the centre by 5
            // - 50 = -45, so the view spans -95 to 5 around the place. The right layout mirrors
            // this, from -5 to 95.
            view->setCenterOffset({left ? 5 * w / 375 - half : half - 5 * w / 375, 0});
            return view;
        }
        case JNCustomAnnotation::kCalledCar:
        case JNCustomAnnotation::kCalledCarStarted: {
            const auto& make = CalledCarAnnotationView::maker();
            // Without a registered maker, called cars get no view.
            if (!make) return nullptr;
            // The two stages of a called car use different identifiers, so their views are kept
            // apart.
            const char* id = annotation->tag == JNCustomAnnotation::kCalledCar
                                 ? kCalledCarReuseIdentifier
                                 : kCalledCarStartedReuseIdentifier;
            auto view = make(marker, id);
            if (!view) return nullptr;
            view->setCarType(annotation->type);
            view->setObject(annotation->object);
            const ui::Size size = CalledCarAnnotationView::viewBounds();
            view->setBounds({0, 0, size.width, size.height});
            // With a 375-point screen and a view 60 high, the offset is 10 - 30 = -20, which puts
            // the car's point 10 points above the lower edge.
            view->setCenterOffset({0, 10 * w / 375 - size.height / 2});
            return view;
        }
        default:
            return nullptr;
    }
}

void ZRMapView::mapViewRegionWillChange(sdk::MapView&, bool) {
    base::log("########will region change");
}

void ZRMapView::mapViewRegionDidChange(sdk::MapView&, bool) {
    // The flag starts false, so the first move reported asks for no places. A tapped place clears
    // it for the move that follows; after each report it is true again, so ordinary moves do ask.
    const bool flag = shouldGetNearPOIs_;
    if (auto d = delegate.lock()) d->zrMapViewDidChangedRegion(*this, flag);
    shouldGetNearPOIs_ = true;
}

void ZRMapView::mapViewDidSelectMarkerView(sdk::MapView&, const sdk::MapMarkerViewPtr& view) {
    auto poiView = std::dynamic_pointer_cast<NearPOIAnnotationView>(view);
    // Taps on other kinds of marker, and on a place view holding no place, end here.
    if (!poiView || !poiView->nearPOI()) return;
    auto place = poiView->nearPOI();
    base::log("did taped near POI: ", place->mName);
    // Cleared before the map is centred, because that move leads to mapViewRegionDidChange(),
    // which would otherwise ask for places around the one just chosen.
    shouldGetNearPOIs_ = false;
    mapView->setCenterCoordinate({place->mLatitude, place->mLongitude});
    if (auto d = delegate.lock()) d->zrMapView(*this, place);
}

void ZRMapView::mapViewDidFailToLocateUser(sdk::MapView&, const std::string& error) {
    base::log(error);
}
