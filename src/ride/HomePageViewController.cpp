/*
 * Runs the booking home screen, where the map's centre under a pin names the ride's start. A map
 * move is geocoded, the answer goes to the pin, and from there into the header's place list, which
 * is also handed to the search and confirmation pages. While the screen shows, a timer polls for
 * nearby cars and redraws their markers. The map object is shared, so appearing takes it over and
 * disappearing removes the markers, the delegate and the pin. The side menu, the banner cover and
 * the address panel lie in the navigation controller's view.
 */
#include "src/ride/HomePageViewController.h"

#include <algorithm>

#include "platform/base/Bind.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/sdk/PositionPermission.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "src/account/AboutUsViewController.h"
#include "src/account/AboutUsWebViewController.h"
#include "src/account/CommonAddViewController.h"
#include "src/account/IntegralMallViewController.h"
#include "src/account/NotificationCenterViewController.h"
#include "src/account/SheZhiAddressViewController.h"
#include "src/account/TravelRecordViewController.h"
#include "src/account/UserViewController.h"
#include "src/common/SafeReaders.h"
#include "src/common/Theme.h"
#include "src/model/NumberValue.h"
#include "src/model/OrderStateDefault.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/Endpoints.h"
#include "src/network/GetToken.h"
#include "src/network/HTTPRequestManager.h"
#include "src/payment/PayViewController.h"
#include "src/payment/RechargeWebViewController.h"
#include "src/ride/BannerImageLoader.h"
#include "src/ride/InfoConfirmationViewController.h"
#include "src/ride/NowtakeataxiViewController.h"
#include "src/ride/PassengerAddress.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/LoginViewController.h"

namespace {

// A coordinate of a car entry: a number, or the text of one.
double degreesOf(const base::Json& car, const char* key) {
    return NumberValue(safeNumber(car, key)).doubleValue();
}

}  // namespace

HomePageViewController::HomePageViewController() {
    setTitle("72830打车");
}

std::shared_ptr<HomePageViewController> HomePageViewController::create() {
    return std::make_shared<HomePageViewController>();
}

// Set-up -----------------------------------------------------------------------------------------

void HomePageViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setLogPageViewName("首页");
    view()->setBackgroundColor(ui::Color::white());
    _mapManager = MapMananger::create();

    // The order sets the stacking: the header and the bottom bars go over the map, and the banner
    // cover goes over the side menu. The banner view must also exist before the advertising
    // request below, whose answer is handed to it.
    initMapView();
    initShowAddressView();
    initChooseCarButton();
    initUseCar();
    initLeftView();
    initBannerView();
    // 0 selects the taxi list in initCarAnnotation until the type selector is used.
    carType = 0;

    // true skips the request when the user has no id.
    refreshPassenger(true);
    netRequest(HTTPRequestManager::urlForPath(Endpoints::kAdvertising), base::Json{{"type", "4"}});
}

void HomePageViewController::initMapView() {
    mapView = ZRMapView::sharedZRMapView();
    const ui::Rect bounds = view()->bounds();
    // A starting frame; viewWillAppear replaces it with constraints.
    mapView->setFrame({0, 0, bounds.width(), bounds.height() - 128});
    view()->addSubview(mapView);
    sdk::PositionPermission::requestAlwaysAuthorization();
}

void HomePageViewController::initShowAddressView() {
    headerView = HeaderShowAddressView::initWithFrame();
    headerView->num = 1;
    headerView->delegate = base::sharedFrom(this);
    headerView->setBackgroundColor(ui::Color::white());
    view()->addSubview(headerView);
    headerView->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().top().right().equalToSuperview();
        // The same 48 that the header's heightForRow returns for a single row.
        make.height().equalTo(48);
    });
}

void HomePageViewController::initChooseCarButton() {
    // The button order differs from the carType values; jnDacheTypeSelectView translates the
    // index.
    dacheTypeSelectView = JNDacheTypeSelectView::initWithTitles(
        {"约租车", "出租车", "代驾"},
        {"dache_type_vip_car", "dache_type_taxi", "dache_type_driver"});
    dacheTypeSelectView->delegate = base::sharedFrom(this);
    dacheTypeSelectView->setBackgroundColor(Theme::backgroundGrey());
    dacheTypeSelectView->setSeparatorLength(80);
    view()->addSubview(dacheTypeSelectView);
    dacheTypeSelectView->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        // Leaves 65 for the footer below. With this bar's 75 that makes the 140 by which
        // viewWillAppear shortens the map.
        make.bottom().equalToSuperview().offset(-65);
        make.height().equalTo(75);
    });
}

void HomePageViewController::initUseCar() {
    homePageFooterView = ZRHomaPageFooterView::create();
    homePageFooterView->delegate = base::sharedFrom(this);
    homePageFooterView->setBackgroundColor(Theme::backgroundGrey());
    view()->addSubview(homePageFooterView);
    homePageFooterView->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().right().bottom().equalToSuperview();
        make.height().equalTo(65);
    });
}

void HomePageViewController::initTBtnDTZ() {
    if (!btnDTZ) {
        // A new pin has no place yet, so the next map move must be geocoded.
        shouldUpdateDTZ = true;
        btnDTZ = CurrentLocationButton::create();
        btnDTZ->addTarget(ui::Control::Event::TouchUpInside, this,
                          &HomePageViewController::clickbtnDTZ);
        btnDTZ->setImageEdgeInsets({});
        view()->addSubview(btnDTZ);
    }
    // The pointer's tip rests on the map's centre.
    btnDTZ->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        // 29 is half the pin's height of 58, which puts its bottom edge on the centre.
        make.centerY().equalTo(mapView).offset(-29);
        make.size(120, 58);
    });
}

// Appearing and disappearing ----------------------------------------------------------------------

void HomePageViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    isLogin();
    // Pages pushed from here share the place list and may have changed it.
    headerView->table->reloadData();

    auto user = ZRLoginDefault::currentUser();
    // A city found before signing in waits in userCity and is handed to the user here.
    if (userCity && user) user->userLocation = userCity;
    if (user) refreshPassenger(false);

    if (mapView) {
        // Another screen may have used the shared map meanwhile, so its delegate, parent view and
        // constraints are all set again. Index 0 puts it behind the header and the bars.
        mapView->delegate = base::sharedFrom(this);
        view()->insertSubview(mapView, 0);
        mapView->remakeConstraints([](ui::ConstraintMaker& make) {
            make.top().left().right().equalToSuperview();
            make.bottom().equalToSuperview().offset(-140);
        });
        mapView->initMapView();
        mapView->showCurrentUserLoctionButtonWithCenterPostion(
            {22.5, view()->bounds().height() - 160.5});
    }
    // viewWillDisappear takes the markers off the map but keeps the list, so the last known cars
    // are back before the next poll answers.
    if (!carAnnotations.empty()) mapView->addAnnotations(carAnnotations);

    // Must be read before initTBtnDTZ, which creates the missing pin.
    const bool newPin = !btnDTZ;
    initTBtnDTZ();

    if (isSetStartAddress) {
        isSetStartAddress = false;
        // Comes after initTBtnDTZ, which sets the flag to true for a new pin. With false, the
        // centring below does not replace the chosen place with a geocoded one.
        shouldUpdateDTZ = false;
        const auto& places = *headerView->array;
        if (!places.empty() && places[0]) {
            // The pin takes the place before the map moves, because isAtThePinsPlace compares the
            // new centre with it.
            btnDTZ->currentAddress = places[0];
            mapView->mapView->setCenterCoordinate({places[0]->mLatitude, places[0]->mLongitude},
                                                  false);
        }
    } else if (newPin && hasAppeared_) {
        // Coming back over a map that did not move reports no region change, so the new pin
        // would keep no place (and the poll would send zeros) until the map is dragged: the
        // centre is geocoded now, as a map move would do.
        zrMapViewDidChangedRegion(*mapView, true);
    }
    // Set after the test above, so the first appearance does not count as coming back.
    hasAppeared_ = true;

    pollTimer_.startRepeating(kPollSeconds, this, &HomePageViewController::timer);
}

void HomePageViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // Leaves nothing of this screen on the shared map: markers go, and the delegate is cleared so
    // that moves made elsewhere are not reported here. The car list itself is kept for the next
    // appearance. Dropping the pin makes viewWillAppear build a new one.
    hideBannerOverlay();
    mapView->removeAnnotations(nearPOIAnnotations);
    mapView->removeAnnotations(carAnnotations);
    mapView->delegate.reset();
    if (btnDTZ) btnDTZ->removeFromSuperview();
    btnDTZ.reset();
    pollTimer_.stop();
}

// Late answers ask this before they touch the shared map. Appearing counts too, since
// viewWillAppear has the map by then.
bool HomePageViewController::isOnScreen() const {
    return appearance() == Appearance::Appearing || appearance() == Appearance::Appeared;
}

// The car poll ------------------------------------------------------------------------------------

void HomePageViewController::timer() {
    // Polls around the pin's place, which is the start on offer, and not around the passenger's
    // own position.
    const auto place = btnDTZ ? btnDTZ->currentAddress : nullptr;
    base::Json fields = base::Json::object();
    fields["fPLat"] = base::Format::printfF(place ? place->mLatitude : 0);
    fields["fPLon"] = base::Format::printfF(place ? place->mLongitude : 0);
    netRequest(HTTPRequestManager::urlForPath(Endpoints::kNearbyCars), fields);
}

// Picks the request and its handlers by comparing the whole address; an address that matches none
// of the three sends nothing. The handlers hold a strong reference, so the controller lives for as
// long as the manager keeps them.
void HomePageViewController::netRequest(const std::string& url, const base::Json& params) {
    auto& manager = HTTPRequestManager::sharedHTTPRequestManager();
    auto me = base::sharedFrom(this);
    if (url == HTTPRequestManager::urlForPath(Endpoints::kNearbyCars)) {
        // One request at a time: a tick while one is out sends nothing.
        if (isUpdatingCarLocation) return;
        // Raised before sending and lowered by both handlers. A path that left it raised would
        // stop the poll for good.
        isUpdatingCarLocation = true;
        manager.carLocationWithParams(
            params,
            [me](const Answer& answer) {
                // Lowered before the screen check: an answer that arrives after leaving must still
                // let the poll run on the next appearance.
                me->isUpdatingCarLocation = false;
                // The map belongs to another screen now: its markers are not ours to add.
                if (!me->isOnScreen()) return;
                me->CarPositionNearEntity = answer.record<VehiclePositioNearEntity>();
                me->initCarAnnotation(me->CarPositionNearEntity);
            },
            [me](const Answer& answer) {
                me->isUpdatingCarLocation = false;
                me->showHintLogin(answer.text());
            });
    } else if (url == HTTPRequestManager::urlForPath(Endpoints::kUserInfo)) {
        manager.userMessageWithParams(
            params,
            [me](const Answer& answer) { me->passengerRefreshed(answer.record<ZRLoginEntity>()); },
            [me](const Answer& answer) { me->showHintLogin(answer.text()); });
    } else if (url == HTTPRequestManager::urlForPath(Endpoints::kAdvertising)) {
        manager.LaunchImageWithParams(
            params,
            [me](const Answer& answer) {
                me->bannerView->setHidden(false);
                me->getBannerSuccess(answer.json());
            },
            [me](const Answer& answer) { me->showHint(answer.text()); });
    }
}

// Replaces the car markers with those of the chosen car type. A null entity, an unknown type or a
// list that is not an array leaves no markers at all.
void HomePageViewController::initCarAnnotation(
    const std::shared_ptr<VehiclePositioNearEntity>& entity) {
    const base::Json* cars = nullptr;
    long tag = 0;
    if (entity) {
        switch (carType) {
            case 0:
                cars = &entity->taxiArray, tag = JNCustomAnnotation::kNearTaxi;
                break;
            case 1:
                cars = &entity->zhuanArray, tag = JNCustomAnnotation::kNearVIPCar;
                break;
            case 2:
                cars = &entity->daijiaArray, tag = JNCustomAnnotation::kNearDesignatedDriver;
                break;
            default:
                break;
        }
    }
    std::vector<std::shared_ptr<JNCustomAnnotation>> made;
    if (cars && cars->is_array()) {
        for (const auto& car : *cars) {
            // The limit counts markers made, not entries read, so skipped entries do not use it
            // up.
            if (made.size() == kMaxCarMarkers) break;
            if (!car.is_object()) continue;
            made.push_back(JNCustomAnnotation::create(
                {degreesOf(car, "latitude"), degreesOf(car, "longitude")}, tag));
        }
    }
    // The old markers are removed while the list still holds them; after the move below there
    // would be nothing left to name them by.
    if (!carAnnotations.empty()) mapView->removeAnnotations(carAnnotations);
    carAnnotations = std::move(made);
    if (!carAnnotations.empty()) mapView->addAnnotations(carAnnotations);
}

// The map -----------------------------------------------------------------------------------------

void HomePageViewController::zrMapViewDidChangedRegion(ZRMapView&, bool shouldGetNearPOIs) {
    const sdk::MapCoordinate center = mapView->mapView->centerCoordinate();
    // The skip set when the pin took a place (a nearby place tapped, a start chosen) belongs to
    // the map's centring on that place: only that move's geocoding is passed over, and any move
    // ends the skip. The helper hands a move's completion only the answer to that move (a later
    // move's request overtakes it), so a drag right after the centring is named as usual.
    const bool skip = !shouldUpdateDTZ && isAtThePinsPlace(center);
    // Restored only after skip has been worked out from the old value. If the flag was false but
    // the map stopped somewhere else, skip is false and the move is geocoded as usual.
    shouldUpdateDTZ = true;
    // The centre and skip travel with the request, so the answer is judged by the move that asked
    // and not by the flag's later state. The weak binding does not keep the controller alive.
    _mapManager->AntiCompilationWithLocation(
        center, base::bindWeak(this, &HomePageViewController::centerPlaceFound, center, skip));
    // Without this wish the move names the centre but leaves the nearby markers as they are.
    if (!shouldGetNearPOIs) return;
    _mapManager->POIAroundSearchWithString(
        "", center, 3000, base::bindWeak(this, &HomePageViewController::nearPOIsFound));
}

bool HomePageViewController::isAtThePinsPlace(sdk::MapCoordinate center) const {
    // With no pin or no place the result is false, so the move gets geocoded.
    const auto place = btnDTZ ? btnDTZ->currentAddress : nullptr;
    // The map is centred on a place's own (single-precision) coordinates.
    return place && static_cast<float>(center.latitude) == place->mLatitude &&
           static_cast<float>(center.longitude) == place->mLongitude;
}

void HomePageViewController::centerPlaceFound(sdk::MapCoordinate center, bool skip,
                                              const std::shared_ptr<MapModel>& place) {
    // The geocoding of the centring on a place the pin took would name the point, not the place.
    if (skip) return;
    // The pin's place is the map's centre, not the point the geocoder named.
    place->mLatitude = static_cast<float>(center.latitude);
    // Stored as float, the same precision in which isAtThePinsPlace compares a later centre.
    place->mLongitude = static_cast<float>(center.longitude);
    userCity = place->mCity;
    if (auto user = ZRLoginDefault::currentUser()) user->userLocation = userCity;
    // The pin is set first because loadHeadViewData reads the place from it. If the screen was
    // left and the pin is gone, the header stays as it was.
    if (btnDTZ) btnDTZ->currentAddress = place;
    loadHeadViewData();
}

void HomePageViewController::nearPOIsFound(const std::shared_ptr<MapModelList>& places) {
    // An empty answer keeps the markers of the last search.
    if (!isOnScreen() || !places || places->empty()) return;
    mapView->removeAnnotations(nearPOIAnnotations);
    // With two places found the count is 2, which keeps the end of the range inside the list.
    const std::size_t count = std::min<std::size_t>(3, places->size());
    nearPOIs.assign(places->begin(), places->begin() + count);
    nearPOIAnnotations.clear();
    for (const auto& place : nearPOIs) {
        auto marker = JNCustomAnnotation::create({place->mLatitude, place->mLongitude},
                                                 JNCustomAnnotation::kNearPOI);
        // The marker carries its place, so the place can be read back from the marker.
        marker->object = place;
        nearPOIAnnotations.push_back(marker);
    }
    mapView->addAnnotations(nearPOIAnnotations);
}

// A chosen nearby place becomes the pin's place and, through loadHeadViewData, the start in the
// header.
void HomePageViewController::zrMapView(ZRMapView&, const std::shared_ptr<MapModel>& nearPOI) {
    if (btnDTZ) btnDTZ->currentAddress = nearPOI;
    // The geocoding of the centring on it would name the point, not the place.
    shouldUpdateDTZ = false;
    loadHeadViewData();
}

// Translates the selector's index to carType: the first button gives 1, the second 0 and the rest
// 2. Each type has its own zoom, so the first button sets 15 and the second 16.
void HomePageViewController::jnDacheTypeSelectView(JNDacheTypeSelectView&, long index) {
    double zoom = 14;
    switch (index) {
        case 0:
            carType = 1, zoom = 15;
            break;
        case 1:
            carType = 0, zoom = 16;
            break;
        default:
            carType = 2, zoom = 14;
            break;
    }
    mapView->mapView->setZoomLevel(zoom, true);
    // Draws the new type's cars from the last answer without waiting for the poll. Before any
    // answer the entity is null and the markers are cleared.
    initCarAnnotation(CarPositionNearEntity);
}

// The header and the place list
// --------------------------------------------------------------------

void HomePageViewController::loadHeadViewData() {
    AntiCompilationWithLocationResult(btnDTZ ? btnDTZ->currentAddress : nullptr);
}

// Makes the place the ride's start and records its city. An empty list takes any place, but an
// existing start gives way only to one with a name, so an unnamed geocoding result does not blank
// the header's row. The city is updated in both cases.
void HomePageViewController::AntiCompilationWithLocationResult(
    const std::shared_ptr<MapModel>& place) {
    if (!place) return;
    auto& places = *headerView->array;
    if (places.empty()) {
        places.push_back(place);
    } else if (!place->mName.empty()) {
        places[0] = place;
    }
    if (isLogin()) {
        if (auto user = ZRLoginDefault::currentUser()) user->userLocation = place->mCity;
    } else {
        // Without a signed-in user the city waits here until viewWillAppear can pass it on.
        userCity = place->mCity;
    }
    headerView->table->reloadData();
}

// Tapping the pin puts its place back as the start, for instance after the list was given another
// one.
void HomePageViewController::clickbtnDTZ() {
    loadHeadViewData();
}

// The header has a single row here, so the row number does not matter. The flag makes the next
// viewWillAppear move the pin and the map to the list's start.
void HomePageViewController::clickHeaderShowAddressViewCell(int) {
    isSetStartAddress = true;
    pushPlaceSearchPage(1000, true);
}

// Takes the start chosen on the search page, even one without a name, and leaves a destination at
// index 1 alone. The map follows in viewWillAppear.
void HomePageViewController::senBeginWhenPop(const std::shared_ptr<MapModel>& start) {
    if (!start) return;
    auto& places = *headerView->array;
    if (places.empty()) {
        places.push_back(start);
    } else {
        places[0] = start;
    }
    headerView->table->reloadData();
}

void HomePageViewController::updateArray(const std::shared_ptr<MapModel>& destination) {
    auto& places = *headerView->array;
    // The destination is index 1; without a start there is no index to put it at.
    if (places.empty()) return;
    // A second choice overwrites the destination instead of adding a third place.
    if (places.size() == 1) {
        places.push_back(destination);
    } else {
        places[1] = destination;
    }
}

void HomePageViewController::ClickHomePageFooterViewWhickButton(
    const std::shared_ptr<ui::Button>& button) {
    const auto& places = *headerView->array;
    // A null button counts as tag 0 and so ends in the hotline call, like any tag other than 1 and
    // 2.
    switch (button ? button->tag() : 0) {
        case 2:
            if (places.empty()) {
                showHint(kNoStart);
                return;
            }
            // Checked after the start, so a passenger without a start sees that hint before being
            // sent to sign in.
            if (!ZRLoginDefault::onLogining()) {
                rightItemClick();
                return;
            }
            pushPlaceSearchPage(2000, false);
            return;
        case 1: {
            // A null start gives an empty name, which the test below turns away along with the
            // text shown while an address is being fetched.
            const std::string name = places.empty() || !places[0] ? "" : places[0]->mName;
            if (places.empty() || name == "正在获取地址..." || name.empty()) {
                showHint(kNoStart);
                return;
            }
            if (!ZRLoginDefault::onLogining()) {
                rightItemClick();
                return;
            }
            // A panel that is open or still sliding out blocks a second one until
            // removeAddAddressView clears it.
            if (!Addaddress) openAddressShortcuts();
            return;
        }
        default:
            ui::Application::sharedApplication().openURL("tel://" +
                                                         base::Settings::shared().text("hotline"));
            return;
    }
}

void HomePageViewController::ClickSettingAddressButtonAction(int code) {
    if (code == 10 || code == 11 || code == 12) {
        // Codes 10, 11 and 12 stand for the saved addresses 0, 1 and 2, so 11 reads address 1.
        const PassengerAddress address = PassengerAddress::of(code - 10);
        if (address.text.empty()) {
            pushAddressSetter(code - 10);
        } else if (address.latitude() == 0) {
            // Text with a latitude of 0 is treated as an address whose position was lost, and the
            // passenger is asked to set it again.
            showHint("该地址设置失效，请重新设置");
        } else {
            auto destination = std::make_shared<MapModel>();
            destination->mLatitude = static_cast<float>(address.latitude());
            destination->mLongitude = static_cast<float>(address.longitude());
            destination->mName = address.text;
            destination->mAddress = address.text;
            // The destination goes into the list before the confirmation page is pushed, because
            // that page receives the same list.
            updateArray(destination);
            pushConfirmation();
        }
    } else if (code == 33) {
        pushCommonAddresses();
    }
    // The panel closes whatever the code was, including codes that did nothing above.
    slideOutAddressShortcuts();
}

void HomePageViewController::comAddressViewClickAlertViewButtonTag(ComAddressView&, int index) {
    answerUnpaidOrder(index);
    slideOutAddressShortcuts();
}

void HomePageViewController::slideOutAddressShortcuts() {
    if (Addaddress) {
        const ui::Rect bounds = view()->bounds();
        // A copy of the pointer keeps the panel alive for the animation, whatever happens to the
        // member.
        auto panel = Addaddress;
        ui::Animation::animate(0.5, [&] {
            panel->setFrame({0, 2 * bounds.height(), bounds.width(), bounds.height()});
        });
    }
    // As long as the slide, so the panel is taken out once it has left the screen. Without a panel
    // the timer still runs, and its handler checks for null.
    removePanelTimer_.startOneShot(0.5, this, &HomePageViewController::removeAddAddressView);
}

void HomePageViewController::removeAddAddressView() {
    if (Addaddress) Addaddress->removeFromSuperview();
    // An empty pointer is what lets the footer's button open a new panel.
    Addaddress.reset();
}

// Pages that other parts of the app bring. Until they are in the app these do nothing.

void HomePageViewController::pushPlaceSearchPage(int carAddressType, bool asStartChooser) {
    auto search = std::make_shared<NowtakeataxiViewController>();
    // Choosing a start needs an answer back, so the page gets this controller as delegate; the
    // other mode needs the car type for the ride instead.
    if (asStartChooser) {
        search->delegate = base::sharedFrom(this);
        search->shoulPop = true;
    } else {
        search->carType = carType;
    }
    search->carAddressType = carAddressType;
    // The list itself is shared, not copied, so what the page changes shows here after the header
    // reloads.
    search->headerArray = headerView->array;
    search->userCity = userCity;
    if (auto nav = navigationController()) nav->pushViewController(search, true);
}

void HomePageViewController::openAddressShortcuts() {
    auto nav = navigationController();
    // Without a navigation controller there is no view to hold the panel, and Addaddress stays
    // empty so that a later tap can try again.
    if (!nav) return;
    const ui::Rect bounds = view()->bounds();
    const auto& places = *headerView->array;
    // Starts at twice the view's height, out of sight below, and slides up to 0. On a view 600
    // high that is from 1200.
    Addaddress =
        ComAddressView::initWithFrame({0, 2 * bounds.height(), bounds.width(), bounds.height()});
    Addaddress->setBackgroundColor(ui::Color::white().withAlpha(0.9));
    Addaddress->delegate = base::sharedFrom(this);
    Addaddress->beginAddress = places.empty() || !places[0] ? std::string() : places[0]->mName;
    nav->view()->addSubview(Addaddress);
    auto panel = Addaddress;
    ui::Animation::animate(0.5, [&] {
        panel->setFrame({0, 0, bounds.width(), bounds.height() + 64});
    });
}

void HomePageViewController::pushConfirmation() {
    auto confirmation = std::make_shared<InfoConfirmationViewController>();
    confirmation->carType = carType;
    // Shares the place list, so the page sees the start and any destination set just before.
    confirmation->headerArray = headerView->array;
    confirmation->shouldCallCar = true;
    if (auto nav = navigationController()) nav->pushViewController(confirmation, true);
}

// The unpaid-order alert's answer belongs to the payment pages; until they are in the app it
// only logs.
void HomePageViewController::answerUnpaidOrder(int index) {
    // Index 0 leaves the order unpaid and shows why no car can be called; any other index opens
    // the payment page with the stored order.
    if (index == 0) {
        showHintLogin("当前存在未完成订单，无法完成用车");
        return;
    }
    auto pay = PayViewController::create();
    pay->setOrderObject(OrderStateDefault::currentUserOrder());
    if (auto nav = navigationController()) nav->pushViewController(pay, true);
}

void HomePageViewController::pushAddressSetter(int type) {
    auto setter = std::make_shared<SheZhiAddressViewController>();
    setter->type = type;
    if (auto nav = navigationController()) nav->pushViewController(setter, true);
}
void HomePageViewController::pushCommonAddresses() {
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<CommonAddViewController>(), true);
}
// Opens the page that belongs to a menu row; other rows open nothing. Rows 2 and 4 use the same
// page class and differ in the title, so the title has to be set before the push.
void HomePageViewController::pushMenuPage(int row) {
    auto nav = navigationController();
    if (!nav) return;
    auto mall = [](const char* title) {
        auto page = std::make_shared<IntegralMallViewController>();
        page->setTitle(title);
        return page;
    };
    switch (row) {
        case 0:
            nav->pushViewController(std::make_shared<UserViewController>(), false);
            break;
        case 1:
            nav->pushViewController(std::make_shared<RechargeWebViewController>(), true);
            break;
        case 2:
            nav->pushViewController(mall(IntegralMallViewController::kVoucherTitle), false);
            break;
        case 3:
            nav->pushViewController(std::make_shared<TravelRecordViewController>(), false);
            break;
        case 4:
            nav->pushViewController(mall(IntegralMallViewController::kMallTitle), false);
            break;
        case 5:
            nav->pushViewController(std::make_shared<NotificationCenterViewController>(), false);
            break;
        case 6:
            nav->pushViewController(std::make_shared<AboutUsViewController>(), false);
            break;
        default:
            break;
    }
}
void HomePageViewController::pushBannerPage(const std::string& link) {
    auto page = std::make_shared<AboutUsWebViewController>();
    // The link comes from the server: the page loads only web addresses.
    page->setRequestURLString(link);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// The side menu
// -------------------------------------------------------------------------------------

void HomePageViewController::initLeftView() {
    const ui::Rect bounds = view()->bounds();
    // Parked one full width to the left: on a 375 wide view it starts at x = -375 and showLeftView
    // slides it to 0.
    _leftView = LeftView::create({-bounds.width(), 0, bounds.width(), bounds.height()});
    _leftView->delegate = base::sharedFrom(this);
    _leftView->setUserInteractionEnabled(true);
    _leftView->setBackgroundColor(ui::Color::clear());
    if (auto nav = navigationController()) nav->view()->addSubview(_leftView);
}

void HomePageViewController::leftItemClick(ui::Button& sender) {
    if (sender.tag() == kUserButtonTag) showLeftView();
}

void HomePageViewController::showLeftView() {
    auto nav = navigationController();
    if (!nav || !_leftView) return;
    // The banner cover was added to the same view later, so without this the menu would open
    // beneath it.
    nav->view()->bringSubviewToFront(*_leftView);
    const ui::Rect bounds = view()->bounds();
    auto menu = _leftView;
    ui::Animation::animate(
        0.25,
        [&] {
            menu->setFrame({0, 0, bounds.width(), bounds.height()});
        },
        [menu](bool) { menu->setUserInteractionEnabled(true); });
    // The dimming is set at 0.2 s, shortly before the 0.25 s slide ends, so the dark area does not
    // travel across the screen with the menu.
    dimTimer_.startOneShot(0.2, this, &HomePageViewController::changViewAtIndex);
}

void HomePageViewController::changViewAtIndex() {
    if (_leftView && _leftView->tapBackView) {
        _leftView->tapBackView->setBackgroundColor(ui::Color::rgb255(1, 1, 1, 0.4));
    }
}

void HomePageViewController::hideLeftView() {
    if (!_leftView) return;
    // Cleared before the slide for the same reason.
    if (_leftView->tapBackView) _leftView->tapBackView->setBackgroundColor(ui::Color::clear());
    const ui::Rect bounds = view()->bounds();
    auto menu = _leftView;
    ui::Animation::animate(0.3, [&] {
        menu->setFrame({-bounds.width(), 0, bounds.width(), bounds.height()});
    });
}

void HomePageViewController::tapView() {
    hideLeftView();
}

void HomePageViewController::ClickTableViewCellAction(int row) {
    // The range matches the rows pushMenuPage knows. The menu closes for any row, so returning
    // from a page shows the home screen without it.
    if (row >= 0 && row <= 6) pushMenuPage(row);
    hideLeftView();
}

void HomePageViewController::rightItemClick() {
    presentLogin();
}

void HomePageViewController::presentLogin() {
    auto login = std::make_shared<LoginViewController>();
    // Gives the sign-in page a way back to this controller.
    login->VC = base::sharedFrom(this);
    presentViewController(BaseNavViewController::create(login), true);
}

// The passenger refresh
// ----------------------------------------------------------------------------

void HomePageViewController::refreshPassenger(bool checkUserId) {
    auto user = ZRLoginDefault::currentUser();
    if (!user) return;
    const std::string uid = user->userId.hasValue() ? user->userId.text() : "(null)";
    if (checkUserId && uid == "(null)") return;
    base::Json fields = base::Json::object();
    fields["uid"] = uid;
    // A missing token is sent as empty text, so the field is present in every request.
    fields["token"] = GetToken::getToken(user->token).value_or("");
    netRequest(HTTPRequestManager::urlForPath(Endpoints::kUserInfo), fields);
}

void HomePageViewController::passengerRefreshed(const std::shared_ptr<ZRLoginEntity>& entity) {
    auto user = ZRLoginDefault::currentUser();
    // The user may have signed out while the request was on its way.
    if (!entity || !user) return;
    // In memory only: the stored record is not written.
    copyFields(*user, *entity, ZRLoginEntity::fields(), &ZRLoginEntity::Field::info);
    // Redraws the menu so that its rows are built from the refreshed user.
    if (_leftView && _leftView->table) _leftView->table->reloadData();
}

// The banner overlay
// -------------------------------------------------------------------------------

void HomePageViewController::initBannerView() {
    bannerView = HomeBannerView::create(view()->frame());
    // Bound weakly: the controller owns the banner view, and a strong callback would tie the two
    // together for good.
    bannerView->onOpenLink = base::bindWeak(this, &HomePageViewController::pushBannerPage);
    if (auto nav = navigationController()) nav->view()->addSubview(bannerView);
}

void HomePageViewController::getBannerSuccess(const base::Json& answer) {
    bannerView->getBannerSuccess(answer);
}

void HomePageViewController::initBannerScrollView(const std::vector<std::string>& imageUrls) {
    bannerView->initBannerScrollView(imageUrls);
}

void HomePageViewController::hideBannerOverlay() {
    bannerView->hide();
}

void HomePageViewController::noButtonClick() {
    bannerView->noButtonClick();
}

void HomePageViewController::tapBannerIv(ui::GestureRecognizer& gesture) {
    bannerView->tapBannerIv(gesture);
}

// Brings back the banners already received; no new request is sent.
void HomePageViewController::riItemClick() {
    bannerView->showAgain();
}

// Failures
// -----------------------------------------------------------------------------------------

void HomePageViewController::showHintLogin(const std::string& text) {
    // The failure's text is what tells a sign-in from another device apart from other errors. It
    // gets an alert with its own tag, the rest a passing hint.
    if (text == kSignedInElsewhere) return showReSignInAlert(text, alertLogin, kLoginAlertTag);
    showHint(text);
}

void HomePageViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int) {
    // The button index is ignored: whichever button closes the tagged alert, the sign-in page
    // follows.
    if (alertView.tag() == kLoginAlertTag) presentLogin();
}
