/*
 * Confirms a ride before it is ordered: draws the two chosen places over the shared map, estimates
 * the price and sends the call, with the layout and the request chosen by carType. For a VIP car
 * or a designated driver, appearing starts a chain: route search, distance, price request, price
 * on the panel. A taxi skips the estimate and goes straight to the call. The call's answer leads
 * to the waiting screen, to the screen of an order already under way, or to a hint or the sign-in
 * alert. headerArray (start at 0, destination at 1), dis and dicTakeCall carry the state between
 * these steps, and carType must be set before the view loads.
 */
#include "src/ride/InfoConfirmationViewController.h"

#include "platform/base/Bind.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "src/account/WebViewController.h"
#include "src/common/Hint.h"
#include "src/common/ImageWithColor.h"
#include "src/common/SafeReaders.h"
#include "src/common/Theme.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/GetToken.h"
#include "src/network/HTTPRequestManager.h"
#include "src/ride/HomePageViewController.h"
#include "src/ride/NowtakeataxiViewController.h"
#include "src/ride/OrderDatePickerCustomPickerDelegate.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/LoginViewController.h"
#include "src/trip/WaitingForReplyViewController.h"
#include "src/trip/WaitingOnTheTrainViewController.h"

using Attr = ui::ConstraintMaker::Attr;

namespace {

const ui::Color kPanelLine = ui::Color::rgb(0.792, 0.776, 0.749);
const ui::Color kNoteGrey = ui::Color::gray(0.639);

// The estimate answer's price key of a VIP class.
const char* priceKeyOf(int vipType) {
    // Class 6, which the selector's index 2 sets, has no case of its own and lands in the default.
    // The key returned must be one the estimate answer holds under "price", since priceOf turns a
    // missing key into 0 without an error.
    switch (vipType) {
        case 3:
            return "smart";
        case 5:
            return "business";
        case 4:
            return "comfort";
        default:
            return "luxury";
    }
}

// A price of the estimate answer: a number or a numeric text, 0 when missing.
float priceOf(const base::Json& answer, const char* key) {
    const base::Json* prices = jsonValue(answer, "price");
    return prices ? static_cast<float>(NumberValue(safeNumber(*prices, key, 0)).doubleValue()) : 0;
}

}  // namespace

// Set-up
// -------------------------------------------------------------------------------------------

void InfoConfirmationViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    setLogPageViewName("信息确认页面");
    _mapManager = MapMananger::create();
    // Zero means that no route has been measured yet; viewWillAppear tests dis for it to decide
    // whether to start an estimate.
    dis = 0;
    min = 0;
    setTitle("信息确认");
    view()->setBackgroundColor(Theme::backgroundGrey());
    navigationItem().setRightBarButtonItem(nullptr);
    // The same class as the selector's index 0, so a call made without touching the selector is
    // sent as type "3" and priced by "smart".
    VIPType = 3;
    dictionary = base::Json::object();
    *dicTakeCall = base::Json::object();
    // The map goes in first and the header after it, so the header lies on top of the map.
    initViews();
    initShowAddressView();
}

// Builds the part that depends on carType, then the call button. The map's frame here is
// provisional: viewWillAppear replaces it with constraints that leave room for the header and the
// bottom panel.
void InfoConfirmationViewController::initViews() {
    const ui::Rect bounds = view()->bounds();
    mapView = ZRMapView::sharedZRMapView();
    mapView->setFrame({0, 0, bounds.width(), bounds.height() - 128});
    mapView->initMapView();
    view()->addSubview(mapView);

    btnCalltaxi = ui::Button::create(ui::Button::Type::Custom, {10, 12, bounds.width() - 20, 40});
    btnCalltaxi->layer().cornerRadius = 3;
    btnCalltaxi->setClipsToBounds(true);
    btnCalltaxi->setBackgroundImage(imageWithColor(Theme::green()));
    btnCalltaxi->setTitleColor(ui::Color::white());
    btnCalltaxi->titleLabel()->setFont(ui::Font::system(16));
    btnCalltaxi->addTarget(
        ui::Control::Event::TouchUpInside,
        base::bindWeak(this, &InfoConfirmationViewController::clickBtnCallAtaxi));
    // The panel is added to the view inside these cases and the button only after them, so the
    // button is drawn over the white panel. Adding the button earlier would hide it for a VIP car
    // or a designated driver.
    switch (carType) {
        case kTaxi:
            initTaxiAttachInfoView();
            btnCalltaxi->setTitle("呼叫出租车");
            break;
        case kVIPCar:
            initVipCarTypeSelectView();
            btnCalltaxi->setTitle("约租车");
            break;
        case kDesignatedDriver:
            initActingDriverPriceView();
            btnCalltaxi->setTitle("呼叫代驾");
            break;
        default:
            break;
    }
    view()->addSubview(btnCalltaxi);
    const double width = ui::Screen::width() - 60;
    // The button fills the band from 16 to 64 above the bottom edge. The panels below are laid out
    // to keep their own content above that band, so changing its height or offset means checking
    // them too.
    btnCalltaxi->makeConstraints([width](ui::ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.bottom().equalToSuperview().offset(-16);
        make.height().equalTo(48);
        make.width().equalTo(width);
    });
}

void InfoConfirmationViewController::initShowAddressView() {
    const ui::Rect bounds = view()->bounds();
    headerView = HeaderShowAddressView::initWithFrame(
        {20, 20, bounds.width() - 40, carType == kTaxi ? 88.0 : 132.0});
    // Taps on the rows come back through clickHeaderShowAddressViewCell, where row 0 is the start
    // and another row the destination.
    headerView->num = 2;
    headerView->delegate = base::sharedFrom(this);
    headerView->setBackgroundColor(ui::Color::white());
    view()->addSubview(headerView);
    // These constraints, not the frame given above, set the final size. The height of 92 is
    // repeated in viewWillAppear as the map's top offset; the two must change together or the map
    // gets a gap or runs under the header.
    headerView->makeConstraints([](ui::ConstraintMaker& make) {
        make.top().left().right().equalToSuperview();
        make.height().equalTo(92);
    });
    auto strip = ui::View::create();
    strip->setBackgroundColor(ui::Color::white());
    strip->setClipsToBounds(true);
    headerView->addSubview(strip);
    strip->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().top().bottom().equalToSuperview();
        make.width().equalTo(40);
    });
    auto icon = ui::ImageView::create();
    icon->setImage(ui::Image::named("start_to_end_address_icon"));
    strip->addSubview(icon);
    icon->makeConstraints([](ui::ConstraintMaker& make) {
        make.center().equalToSuperview();
        make.size(20, 68);
    });
}

void InfoConfirmationViewController::initTaxiAttachInfoView() {
    // Sizes follow the screen's width relative to 375. At 375 the bar's lower edge is 94 above the
    // bottom; at 320 it is 94 * 320 / 375, about 80, still clear of the button, whose top stays at
    // 64 because it is not scaled.
    const double s = ui::Screen::width() / 375;
    taxiAttachInfoView = TaxiAttachInfoView::create();
    taxiAttachInfoView->viewController = base::sharedFrom(this);
    view()->addSubview(taxiAttachInfoView);
    taxiAttachInfoView->makeConstraints([s](ui::ConstraintMaker& make) {
        make.left().equalToSuperview().offset(30 * s);
        make.right().equalToSuperview().offset(-30 * s);
        make.bottom().equalToSuperview().offset(-94 * s);
        make.height().equalTo(36 * s);
    });
}

// Adds a white panel with a hairline on top across the bottom of the view and returns it for the
// caller to fill. The heights passed in, 186 and 150, are repeated in viewWillAppear, where they
// set the map's lower edge.
std::shared_ptr<ui::View> InfoConfirmationViewController::bottomPanel(double height) {
    auto panel = ui::View::create();
    panel->setBackgroundColor(ui::Color::white());
    view()->addSubview(panel);
    panel->makeConstraints([height](ui::ConstraintMaker& make) {
        make.left().right().bottom().equalToSuperview();
        make.height().equalTo(height);
    });
    auto line = ui::View::create();
    line->setBackgroundColor(kPanelLine);
    panel->addSubview(line);
    line->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().top().right().equalToSuperview();
        make.height().equalTo(0.5);
    });
    return panel;
}

void InfoConfirmationViewController::initVipCarTypeSelectView() {
    auto panel = bottomPanel(186);
    vipCarTypeSelectView = JNVIPCarTypeSelectView::initWithTitles({}, {});
    vipCarTypeSelectView->delegate = base::sharedFrom(this);
    view()->addSubview(vipCarTypeSelectView);
    // The selector is a sibling of the panel, tied to its top edge. It starts 12 below that edge
    // and is 106 high, so it ends at 118 of 186, leaving 68: 4 more than the call button's top
    // needs.
    vipCarTypeSelectView->makeConstraints([&](ui::ConstraintMaker& make) {
        make.height().equalTo(106);
        make.top().equalTo(panel, Attr::Top).offset(12);
        make.left().right().equalToSuperview();
    });
}

void InfoConfirmationViewController::initActingDriverPriceView() {
    auto panel = bottomPanel(150);
    driverPriceLabel = ui::Label::create();
    driverPriceLabel->setFont(ui::Font::system(14));
    // Stands until the price answer replaces it; a failed request only shows a hint and leaves
    // this text in place.
    driverPriceLabel->setText("估价中");
    panel->addSubview(driverPriceLabel);
    // The three lines are centred at 30, 50 (30 + 20) and 74 (50 + 24) from the panel's top. The
    // call button begins at 150 - 64 = 86, so a further line would need a taller panel.
    driverPriceLabel->makeConstraints([](ui::ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.centerY().equalToSuperview(Attr::Top).offset(30);
    });

    daijiaRuleButton = ui::Button::create(ui::Button::Type::Custom);
    daijiaRuleButton->setTitle("预估明细计费规则");
    daijiaRuleButton->titleLabel()->setFont(ui::Font::system(10));
    daijiaRuleButton->setImage(ui::Image::named("notice_icon"));
    daijiaRuleButton->setTitleColor(kNoteGrey);
    daijiaRuleButton->addTarget(
        ui::Control::Event::TouchUpInside,
        base::bindWeak(this, &InfoConfirmationViewController::didClickedDaijiaRuleButton));
    panel->addSubview(daijiaRuleButton);
    daijiaRuleButton->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.centerY().equalTo(driverPriceLabel).offset(20);
    });

    auto agreement = ui::Label::create();
    agreement->setFont(ui::Font::system(10));
    agreement->setTextColor(kNoteGrey);
    agreement->setText("呼叫代驾即代表同意代驾服务三方协议");
    panel->addSubview(agreement);
    agreement->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.centerY().equalTo(daijiaRuleButton).offset(24);
    });
}

// Appearing and disappearing
// -------------------------------------------------------------------------

void InfoConfirmationViewController::viewWillAppear(bool animated) {
    BaseChildViewController::viewWillAppear(animated);
    // The list is handed over and the table reloaded on each appearance, so places changed while
    // the search page was on top show up when the user comes back.
    headerView->array = headerArray;
    headerView->table->reloadData();

    // The map is one shared view and may have been moved into another screen's hierarchy
    // meanwhile. It is put back here, at index 0, so that it stays beneath the header, the panel
    // and the button.
    view()->insertSubview(mapView, 0);
    // Must equal the height given to bottomPanel for the same carType. A taxi has no panel, so its
    // map reaches the bottom edge and the extras bar and the button float over it.
    const double bottom = carType == kVIPCar ? 186 : carType == kDesignatedDriver ? 150 : 0;
    mapView->remakeConstraints([bottom](ui::ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalToSuperview().offset(92);
        make.bottom().equalToSuperview().offset(-bottom);
    });
    mapView->initMapView();
    mapView->delegate = base::sharedFrom(this);

    // With shouldCallCar set, a taxi is called on appearing, without a tap, along the same path as
    // the button.
    if (shouldCallCar && carType == kTaxi) {
        clickBtnCallAtaxi();
        return;
    }
    // A dis other than 0 means the shown estimate still fits the places, so returning from the
    // price rules page asks for nothing. Choosing an address resets dis to 0, and the next
    // appearance estimates again.
    if ((carType == kVIPCar || carType == kDesignatedDriver) && dis == 0) {
        if (auto nav = navigationController()) showHudInView(nav->view(), kEstimating);
        gecodeAddressPoint();
    }
}

void InfoConfirmationViewController::viewWillDisappear(bool animated) {
    BaseChildViewController::viewWillDisappear(animated);
    // The map outlives this screen's turn with it, so its events must stop arriving here once the
    // screen goes; viewWillAppear takes the delegate role again.
    if (mapView) mapView->delegate.reset();
}

// The estimate
// ----------------------------------------------------------------------------------------

void InfoConfirmationViewController::gecodeAddressPoint() {
    if (carType == kTaxi) {
        callCar();
        return;
    }
    hideHud();
    mapNavigationSearch();
}

void InfoConfirmationViewController::mapNavigationSearch() {
    // A route needs both ends. With one missing nothing is requested and dis stays 0, so the next
    // appearance tries again.
    if (headerArray->size() < 2 || !(*headerArray)[0] || !(*headerArray)[1]) return;
    const auto& start = *(*headerArray)[0];
    const auto& end = *(*headerArray)[1];
    // The helper keeps its completion: holding the screen there would keep both for good.
    _mapManager->AMapDrivingRouteSearchWithStrategy(
        2, {start.mLatitude, start.mLongitude}, {end.mLatitude, end.mLongitude},
        base::bindWeak(this, &InfoConfirmationViewController::AMapDrivingRouteSearchResult));
}

void InfoConfirmationViewController::AMapDrivingRouteSearchResult(
    const std::shared_ptr<RouteModel>& route) {
    // No route means no price request; dis keeps its value, so after a first failed search it is
    // still 0 and a later appearance repeats the search.
    if (!route) return;
    routeModel = route;
    min = static_cast<long>(route->rAllDuration);
    // The cast drops the fraction: a distance of 5230.8 is kept and sent as 5230. A distance below
    // 1 becomes 0, which viewWillAppear reads as not yet estimated.
    dis = static_cast<long>(route->rAllDistance);
    netRequest(dis);
}

// Asks for the price of a distance already known, without a new route search, which lets a change
// of VIP class reuse it. A missing place is sent as an empty address. The places go by mAddress
// here, while the call sends their mName.
void InfoConfirmationViewController::netRequest(long distance) {
    base::log("start request price");
    if (carType != kVIPCar && carType != kDesignatedDriver) return;
    const auto start = headerArray->size() > 0 ? (*headerArray)[0] : nullptr;
    const auto end = headerArray->size() > 1 ? (*headerArray)[1] : nullptr;
    base::Json fields = base::Json::object();
    fields["strat_addr"] = start ? start->mAddress : std::string();
    fields["end_addr"] = end ? end->mAddress : std::string();
    fields["distance"] = std::to_string(distance);
    // The callbacks own the screen, so it stays alive until the request lets go of them and may be
    // answered after it has left the display.
    auto me = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().budgetWithParams(
        fields,
        [me](const Answer& answer) {
            // An answer that is not an object becomes an empty one, which priceOf reads as a price
            // of 0. The class is looked up when the answer arrives, not when it was asked: if the
            // user switches from 3 to 5 in between, the "business" price is shown.
            me->dictionary = answer.json().is_object() ? answer.json() : base::Json::object();
            if (me->carType == kVIPCar && me->vipCarTypeSelectView) {
                me->vipCarTypeSelectView->setPrice(
                    priceOf(me->dictionary, priceKeyOf(me->VIPType)));
            } else if (me->carType == kDesignatedDriver && me->driverPriceLabel) {
                // A "daijia" price of 39 reads 约39.00元, and a missing one 约0.00元.
                me->driverPriceLabel->setText(
                    "约" + base::Format::fixed(priceOf(me->dictionary, "daijia"), 2) + "元");
                // The line is sized by its text: a longer amount must not be cut off.
                if (auto panel = me->driverPriceLabel->superview()) panel->setNeedsLayout();
            }
        },
        [me](const Answer& answer) { me->showHint(answer.text()); });
}

// The user's actions
// ------------------------------------------------------------------------------------

void InfoConfirmationViewController::clickHeaderShowAddressViewCell(int row) {
    auto search = std::make_shared<NowtakeataxiViewController>();
    search->carType = carType;
    search->carAddressType = row == 0 ? NowtakeataxiViewController::kChooseStart
                                      : NowtakeataxiViewController::kChooseDestination;
    // The search page gets the same list, not a copy, so a place it stores there is what this
    // screen reads on its next appearance.
    search->headerArray = headerArray;
    search->shoulPop = true;
    if (auto nav = navigationController()) nav->pushViewController(search, true);
    // Marks the estimate as outdated. This happens even if the user comes back without choosing
    // another place, in which case the same route is simply searched and priced again.
    dis = 0;
}

// Translates the selector's position into the class number used by the price lookup and by the
// call: 0 to 3, 1 to 5, 2 to 6. Another index keeps the class as it was, but the price is
// requested in either case.
void InfoConfirmationViewController::JNVIPCarTypeSelectViewDidSelectVIPCarType(
    JNVIPCarTypeSelectView&, long index) {
    switch (index) {
        case 0:
            VIPType = 3;
            break;
        case 1:
            VIPType = 5;
            break;
        case 2:
            VIPType = 6;
            break;
        default:
            break;
    }
    netRequest(dis);
}

void InfoConfirmationViewController::JNVIPCarTypeSelectViewDidClickedPrivacyButton(
    JNVIPCarTypeSelectView&) {
    didClickedVIPCarRuleButton();
}

void InfoConfirmationViewController::didClickedVIPCarRuleButton() {
    pushToWebViewWithURLString(base::Settings::shared().serverBase() + "/xxx/config/jijia.html");
}

void InfoConfirmationViewController::didClickedDaijiaRuleButton() {
    pushToWebViewWithURLString(base::Settings::shared().serverBase() + "/xxx/config/daijia.html");
}

void InfoConfirmationViewController::pushToWebViewWithURLString(const std::string& address) {
    auto web = std::make_shared<WebViewController>();
    web->URLString = address;
    if (auto nav = navigationController()) nav->pushViewController(web, true);
}

void InfoConfirmationViewController::clickBtnCallAtaxi() {
    if (auto nav = navigationController())
        showHudInView(nav->view(),
                      carType == kTaxi ? "正在呼叫出租车，请稍候" : "正在约租车，请稍候");
    // Both branches end in callCar. The other kinds must call it directly, because
    // gecodeAddressPoint would hide the progress display and start an estimate instead of an
    // order.
    if (carType == kTaxi) {
        gecodeAddressPoint();
    } else {
        callCar();
    }
}

// The call
// ------------------------------------------------------------------------------------------

void InfoConfirmationViewController::callCar() {
    // Fills dicTakeCall from the places, the user and, for a taxi, the extras bar, then sends it.
    // The object is a member because callSucceeded reads the booking time from it and the waiting
    // screen receives it.
    base::log("begin call car");
    const auto start = headerArray->size() > 0 ? (*headerArray)[0] : nullptr;
    const auto end = headerArray->size() > 1 ? (*headerArray)[1] : nullptr;
    // Stands in for a missing place, so the fields below are present in the request even then. It
    // has to outlive the references from and to, which may be bound to it.
    const MapModel none;
    const MapModel& from = start ? *start : none;
    const MapModel& to = end ? *end : none;
    // Without a signed-in user the call is still sent, with an empty uid and a token made from no
    // user token; it is then up to the answer to refuse it.
    auto user = ZRLoginDefault::currentUser();
    if (user) {
        user->latitude = NumberValue(static_cast<double>(from.mLatitude));
        user->longitude = NumberValue(static_cast<double>(from.mLongitude));
    }
    auto& fields = *dicTakeCall;
    fields["uid"] = user ? user->userId.text() : std::string();
    fields["type"] = std::to_string(carType);
    fields["strat_addr"] = from.mName;
    fields["start_lat"] = base::Format::singlePrecision(from.mLatitude);
    fields["start_lon"] = base::Format::singlePrecision(from.mLongitude);
    fields["end_lat"] = base::Format::printfF(to.mLatitude);
    fields["end_lon"] = base::Format::printfF(to.mLongitude);
    // A VIP car sends its class in the place of the car type.
    if (carType == kVIPCar) fields["type"] = std::to_string(VIPType);
    fields["token"] = GetToken::getToken(user ? user->token : std::nullopt).value_or("");
    fields["end_addr"] = to.mName;
    // The extras are merged last, so one with the same key as a field above replaces it. The tip
    // is also kept apart in xiaofei for the waiting screen; a call without one sets it to null, so
    // a tip from an earlier call does not linger.
    if (carType == kTaxi && taxiAttachInfoView) {
        const base::Json extras = taxiAttachInfoView->attachInfoParameters();
        for (auto it = extras.begin(); it != extras.end(); ++it) fields[it.key()] = it.value();
        xiaofei = extras.contains("tip") ? extras["tip"] : base::Json();
    }
    sendCall();
}

void InfoConfirmationViewController::sendCall() {
    // Prevents a second order while this one is unanswered. callSucceeded and callFailed both turn
    // the button on again, and a new way out of the request would have to do the same.
    btnCalltaxi->setEnabled(false);
    auto me = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().releasedATaxiWithParams(
        *dicTakeCall, [me](const Answer& answer) { me->callSucceeded(answer.json()); },
        [me](const Answer& answer) { me->callFailed(answer); });
}

void InfoConfirmationViewController::callSucceeded(const base::Json& answer) {
    // Without the order's id there is no order to wait for.
    if (safeString(answer, "or_id").empty()) return callFailed(Answer::text("未知错误"));
    // Has to be set before openWaitingScreen, which takes the id from this member rather than as
    // an argument.
    orderId = safeString(answer, "or_id");
    // The screen stays on the navigation stack under the waiting screen, so the button must be
    // usable again for when the user returns.
    btnCalltaxi->setEnabled(true);
    hideHud();
    // The booking flag follows the order sent: a call without a booking time clears a flag
    // left by a booking that was never sent.
    const bool booked = !safeString(*dicTakeCall, "yytime").empty();
    auto& defaults = base::UserDefaults::standard();
    defaults.setString(OrderDatePickerCustomPickerDelegate::kYuYueKey, booked ? "1" : "0");
    defaults.synchronize();
    openWaitingScreen(static_cast<long>(safeInteger(answer, "dnumber", 0)));
}

// Also serves an answer that arrived as a success but carries no order id, so the button and the
// progress display are restored here for both cases.
void InfoConfirmationViewController::callFailed(const Answer& failure) {
    hideHud();
    btnCalltaxi->setEnabled(true);
    showHintLogin(failure);
}

// Turns a failure into one of three outcomes: the screen of the order under way, the sign-in
// alert, or a plain hint. Text failures are used as they are; for a JSON object "error" is
// preferred and "message" taken only when it is empty.
void InfoConfirmationViewController::showHintLogin(const Answer& failure) {
    std::string text;
    if (failure.isText()) {
        text = failure.text();
    } else if (failure.isJson() && failure.json().is_object()) {
        const base::Json& answer = failure.json();
        const base::Json* date = jsonValue(answer, "date");
        const std::string oid = safeString(answer, "oid");
        // Only a refusal that names the order under way opens it.
        if (!oid.empty() && date && date->is_object()) {
            auto driver = std::make_shared<DriverHasSingleEntity>();
            driver->driverPhone = safeString(*date, "phone");
            driver->driverName = safeString(*date, "name");
            driver->driverCar = safeString(*date, "license_plate");
            driver->driveriType = NumberValue(safeNumber(*date, "type", 0));
            driver->driverHaoPin = NumberValue(safeNumber(*date, "haopin", 0));
            driver->driverOrderCount = NumberValue(safeNumber(*date, "oc", 0));
            openDriverScreen(oid, driver);
            return;
        }
        text = safeString(answer, "error");
        if (text.empty()) text = safeString(answer, "message");
    } else {
        text = "未知错误";  // the answer was not JSON
    }
    // The match is on the exact wording, so the constant must stay equal to the text the failure
    // carries; with any difference the user gets a hint and no way to sign in from it.
    if (text == kSignedInElsewhere) return showReSignInAlert(text, alertLogin);
    Hint::showFailureOfAction(text);
}

void InfoConfirmationViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int) {
    // Told apart by identity, so other alerts are ignored. The button's index is not looked at:
    // whichever button closes this alert, sign-in opens.
    if (&alertView == alertLogin.get()) presentLogin();
}

void InfoConfirmationViewController::presentLogin() {
    LoginViewController::presentForReSignIn(*this);
}

// The screens of a called order -----------------------------------------------------------------

void InfoConfirmationViewController::openWaitingScreen(long maxNoticedDriverCount) {
    auto waiting = WaitingForReplyViewController::create();
    waiting->carType = carType;
    waiting->orderId = orderId;
    // The pointer is passed, so the waiting screen shares the very fields of the call and would
    // see changes made to them by a later callCar.
    waiting->dictioanry = dicTakeCall;
    // Null means that no tip was given and is passed on as an empty text.
    waiting->xiaofei = xiaofei.is_null() ? std::string() : safeString(&xiaofei);
    waiting->maxNoticedDriverCount = maxNoticedDriverCount;
    waiting->startAddress = headerArray->empty() ? nullptr : headerArray->front();
    if (auto nav = navigationController()) nav->pushViewController(waiting, true);
}

// Opens the order named in a refused call, so the id comes from the answer's "oid". The orderId
// member is left alone, since it belongs to calls that succeeded here.
void InfoConfirmationViewController::openDriverScreen(
    const std::string& oid, const std::shared_ptr<DriverHasSingleEntity>& driver) {
    auto driverScreen = WaitingOnTheTrainViewController::create();
    driverScreen->setOrderId(oid);
    driverScreen->hasSingleEntity = driver;
    driverScreen->carType = carType;
    driverScreen->startAddress = headerArray->empty() ? nullptr : headerArray->front();
    if (auto nav = navigationController()) nav->pushViewController(driverScreen, true);
}
