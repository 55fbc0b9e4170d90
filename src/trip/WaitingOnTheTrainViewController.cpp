/*
 * Runs the wait from the accepted order to payment or cancellation. A timer asks for the driver's
 * position; initCarAnnotation decides from the answer whether the car is still coming, has started
 * as a VIP trip or is a taxi that has arrived, and a route or fare answer then puts the marker on
 * the map. carType and didVIPCarStarted carry the state from one tick to the next. The map view is
 * shared with other screens, so its delegate and markers are claimed while this screen shows and
 * given up when it leaves.
 */
#include "src/trip/WaitingOnTheTrainViewController.h"

#include <cmath>

#include "platform/base/Bind.h"
#include "platform/base/Log.h"
#include "platform/base/UserDefaults.h"
#include "platform/sdk/MapProjection.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "src/common/Hint.h"
#include "src/common/SafeReaders.h"
#include "src/common/Theme.h"
#include "src/model/NumberValue.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/GetToken.h"
#include "src/network/HTTPRequestManager.h"
#include "src/payment/PayViewController.h"
#include "src/ride/MapMananger.h"
#include "src/ride/ZRMapView.h"
#include "src/trip/WaitingOnCarAnnotationView.h"
#include "src/trip/WaitingOnMessageTableViewCell.h"
#include "src/trip/WaitingOnTheTrainTableViewCell.h"

namespace {
// The two rows, 88 and 72 high, fill this exactly, which is why the table needs no scrolling.
constexpr double kTableHeight = 160;
constexpr double kRoundButtonSide = 72;
constexpr const char* kDriverCellIdentifier = "WaitingOnDriverCell";
constexpr const char* kMessageCellIdentifier = "WaitingOnMessageCell";
std::shared_ptr<ui::Button> roundButton(const char* image) {
    auto button = ui::Button::create(ui::Button::Type::Custom);
    button->setImage(ui::Image::named(image));
    // Half the side gives a circle, provided that the caller's constraints make the button
    // kRoundButtonSide square.
    button->layer().cornerRadius = kRoundButtonSide / 2;
    return button;
}
}  // namespace

WaitingOnTheTrainViewController::WaitingOnTheTrainViewController() = default;

std::shared_ptr<WaitingOnTheTrainViewController> WaitingOnTheTrainViewController::create() {
    return std::make_shared<WaitingOnTheTrainViewController>();
}

// Set-up -----------------------------------------------------------------------------------------

void WaitingOnTheTrainViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    setLogPageViewName("等待接驾页面");
    setTitle("等待接驾");
    // Done before the first marker is added, so that the map already knows how to make its view.
    WaitingOnCarAnnotationView::registerWithMap();
    // Position answers use the manager unchecked, so it has to exist before viewDidAppear starts
    // the timer.
    _mapManager = MapMananger::create();
    initNavViews();
    initViews();
}

void WaitingOnTheTrainViewController::initNavViews() {
    // An empty button takes the left place in the bar, where a way back would otherwise stand.
    navigationItem().setLeftBarButtonItems(
        {ui::BarButtonItem::withCustomView(ui::Button::create(ui::Button::Type::Custom))});
    auto cancel = ui::Button::create(ui::Button::Type::Custom, {0, 0, 60, 44});
    cancel->setTitle("取消订单");
    cancel->setTitleColor(ui::Color::white());
    cancel->titleLabel()->setFont(ui::Font::system(14));
    cancel->setContentHorizontalAlignment(ui::Button::HorizontalAlignment::Right);
    cancel->addTarget(ui::Control::Event::TouchUpInside, this,
                      &WaitingOnTheTrainViewController::rightbarButtonItemClick);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(cancel));
}

void WaitingOnTheTrainViewController::initViews() {
    zrMapView_ = ZRMapView::sharedZRMapView();
    zrMapView_->initMapView();
    view()->addSubview(zrMapView_);

    tableView = ui::TableView::create({});
    tableView->setScrollEnabled(false);
    tableView->setSeparatorColor(ui::Color::clear());
    // sharedFrom needs this object to be owned by a shared_ptr already, as create sees to. That
    // rules out calling initViews from the constructor.
    tableView->setDataSource(base::sharedFrom(this));
    tableView->setTableDelegate(base::sharedFrom(this));
    view()->addSubview(tableView);
    tableView->makeConstraints([](ui::ConstraintMaker& make) {
        make.top().left().right().equalToSuperview();
        make.height().equalTo(kTableHeight);
    });

    auto& defaults = base::UserDefaults::standard();
    // Only a taxi order reads and uses up the flag; for the other types it stays as stored.
    // bookedTaxiButton remains null unless the flag was "1".
    if (carType == 0 && defaults.stringForKey(kBookingFlagKey).value_or("") == "1") {
        // Only the first driver screen after a booking offers the way home.
        defaults.setString(kBookingFlagKey, "0");
        bookedTaxiButton = roundButton("GroupCopy.png");
        bookedTaxiButton->addTarget(ui::Control::Event::TouchUpInside, this,
                                    &WaitingOnTheTrainViewController::backToHome);
        view()->addSubview(bookedTaxiButton);
        bookedTaxiButton->makeConstraints([](ui::ConstraintMaker& make) {
            make.size(kRoundButtonSide, kRoundButtonSide);
            make.left().equalToSuperview().offset(30);
            make.bottom().equalToSuperview().offset(-52);
        });
    }

    finishButton = roundButton("Group8.png");
    finishButton->addTarget(ui::Control::Event::TouchUpInside, this,
                            &WaitingOnTheTrainViewController::clickBtn);
    view()->addSubview(finishButton);
    finishButton->makeConstraints([](ui::ConstraintMaker& make) {
        make.size(kRoundButtonSide, kRoundButtonSide);
        make.centerX().equalToSuperview();
        make.bottom().equalToSuperview().offset(-52);
    });
}

std::shared_ptr<ui::TableViewCell> WaitingOnTheTrainViewController::cellForRow(
    ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.section == 0) {
        // The cast gives null both when there is no cell to reuse and when it is of another class,
        // so a new cell is made in either case.
        auto cell = std::dynamic_pointer_cast<WaitingOnTheTrainTableViewCell>(
            table.dequeueReusableCell(kDriverCellIdentifier));
        if (!cell) cell = WaitingOnTheTrainTableViewCell::create(kDriverCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        // The driver may be null here; the cell accepts that and keeps its present texts.
        cell->setDriver(hasSingleEntity);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<WaitingOnMessageTableViewCell>(
        table.dequeueReusableCell(kMessageCellIdentifier));
    if (!cell) cell = WaitingOnMessageTableViewCell::create(kMessageCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->setMessage(message());
    return cell;
}

double WaitingOnTheTrainViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
    switch (indexPath.section) {
        case 0:
            return 88;
        case 1:
            return 72;
        default:
            return 0;
    }
}

std::string WaitingOnTheTrainViewController::message() const {
    // Any type but 1 and 2 is worded as a taxi. The type is read when the row is built, so a later
    // change shows only once the row is built again.
    const char* kind = carType == 1 ? "约租车" : carType == 2 ? "代驾" : "出租车";
    return std::string("已有司机接单，请等待司机来接驾，本次行程按照") + kind + "营运正常收费。";
}

void WaitingOnTheTrainViewController::layoutMap() {
    // Index 0 puts the map behind the table and the buttons. It is inserted on every appearance
    // because another screen may have taken the shared view in the meantime.
    view()->insertSubview(zrMapView_, 0);
    // Remaking drops the constraints set earlier, which would otherwise conflict with the ones
    // given here.
    zrMapView_->remakeConstraints([](ui::ConstraintMaker& make) {
        make.left().right().bottom().equalToSuperview();
        make.top().equalToSuperview().offset(Theme::scaled(kTableHeight));
    });
}

// Appearing --------------------------------------------------------------------------------------

void WaitingOnTheTrainViewController::viewWillAppear(bool animated) {
    BaseChildViewController::viewWillAppear(animated);
    // Claimed on every appearance, not just at loading, since the map has one delegate and another
    // screen may have set its own.
    zrMapView_->delegate = base::sharedFrom(this);
    layoutMap();
    zrMapView_->initMapView();
    // 160.5 above the bottom of the screen, as on the home screen (the point is the map's).
    zrMapView_->showCurrentUserLoctionButtonWithCenterPostion(
        {22.5, view()->bounds().height() - 160.5 - Theme::scaled(kTableHeight)});
}

void WaitingOnTheTrainViewController::viewDidAppear(bool animated) {
    BaseChildViewController::viewDidAppear(animated);
    // Started here and stopped in viewDidDisappear, so polling goes on only while the screen is
    // showing.
    timer_.startRepeating(kTickSeconds, this, &WaitingOnTheTrainViewController::timerFired);
}

// The user's actions -----------------------------------------------------------------------------

void WaitingOnTheTrainViewController::clickBtn() {
    net("1");
}

void WaitingOnTheTrainViewController::backToHome() {
    base::log("完成订单 返回首页");
    if (auto nav = navigationController()) nav->popToRootViewController(true);
}

void WaitingOnTheTrainViewController::rightbarButtonItemClick() {
    // "取消" only closes the alert. "确定" is the first of the other buttons and arrives as index 1,
    // the one that sends the cancellation.
    auto alert = ui::AlertView::create(
        "取消订单",
        "当前已经有司机接你的订单，请先提前电话告知司机你需要取消订单，Quendal需要你的支持。",
        base::sharedFrom(this), "取消", {"确定"});
    alert->show();
}

void WaitingOnTheTrainViewController::alertViewClickedButtonAtIndex(ui::AlertView&,
                                                                    int buttonIndex) {
    if (buttonIndex == 1) net("0");
}

// The tick and its answers -----------------------------------------------------------------------

void WaitingOnTheTrainViewController::timerFired() {
    netRequest();
    // The flag is set by initCarAnnotation when a position answer reports a started VIP car, so no
    // fare is asked for before that.
    if (didVIPCarStarted) updateVIPCarMoney();
}

base::Json WaitingOnTheTrainViewController::tripFields() const {
    auto user = ZRLoginDefault::currentUser();
    base::Json fields = base::Json::object();
    // With nobody signed in, uid is sent as null; a token that can't be obtained is sent as an
    // empty text.
    fields["uid"] = user ? user->userId.json() : base::Json();
    fields["or_id"] = orderId_;
    fields["token"] = GetToken::getToken(user ? user->token : std::nullopt).value_or("");
    return fields;
}

void WaitingOnTheTrainViewController::netRequest() {
    // The callbacks hold the controller, so it stays alive until the answer is in, even if it has
    // been popped.
    auto me = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().driverPositionWithParams(
        tripFields(),
        [me](const Answer& answer) {
            me->hideHud();
            // Missing data, or data that isn't an object, becomes an empty object, and
            // initCarAnnotation then works from its fallback values.
            const base::Json* data = jsonValue(answer.json(), "data");
            me->initCarAnnotation(data && data->is_object() ? *data : base::Json::object());
        },
        [me](const Answer& failure) { me->showHintLogin(failure.text()); });
}

void WaitingOnTheTrainViewController::updateVIPCarMoney() {
    auto me = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().everMoneyWithParams(
        tripFields(),
        [me](const Answer& answer) {
            // Without a fare record the marker keeps the last fare until a later tick brings a new
            // one.
            if (auto fare = answer.record<VIPCarJiJiaEntity>())
                me->updateVIPCarAnnotationWithObject(fare);
        },
        [me](const Answer& failure) { me->showHintLogin(failure.text()); });
}

void WaitingOnTheTrainViewController::initCarAnnotation(const base::Json& data) {
    base::log("driver position: ", safeString(&data, ""));
    // Any type other than 0 becomes 1, so from the first answer on carType is either 0 or 1.
    carType = NumberValue(safeNumber(data, "type", 0)).integerValue() != 0 ? 1 : 0;
    const sdk::MapCoordinate driver{NumberValue(safeNumber(data, "lat", 0)).doubleValue(),
                                    NumberValue(safeNumber(data, "lon", 0)).doubleValue()};
    const long long started = safeInteger(data, "start", 0);

    // The car is still on its way. The marker is made once and then moved, so the pointer kept
    // here is the same one that is later taken off the map. It isn't added yet; that waits for the
    // route, so it first appears with its minutes and distance.
    if (started < 1) {
        if (!carAnnotation) {
            carAnnotation = JNCustomAnnotation::create(driver, JNCustomAnnotation::kCalledCar);
            carAnnotation->type = 0;
        }
        carAnnotation->setCoordinate(driver);
        const sdk::MapCoordinate pickUp{startAddress ? startAddress->mLatitude : 0.0f,
                                        startAddress ? startAddress->mLongitude : 0.0f};
        // Metres to kilometres: 2500 becomes 2.5, which the bubble shows as 2.50.
        const double distance = sdk::MapProjection::distanceMetres(pickUp, driver) / 1000;
        // The distance is bound now, so it reaches routeFound together with the route for the same
        // position even if another tick has passed.
        _mapManager->AMapDrivingRouteSearchWithStrategy(
            0, driver, pickUp,
            base::bindWeak(this, &WaitingOnTheTrainViewController::routeFound, distance));
    } else if (carType != 0) {
        didVIPCarStarted = true;
        // The waiting marker gives way to a separate one for the running trip. Resetting the
        // pointer also makes updateCarAnnotationWithObject ignore a route that comes in late.
        if (carAnnotation) {
            zrMapView_->removeAnnotation(carAnnotation);
            carAnnotation.reset();
        }
        if (!vipCarAnnotation) {
            vipCarAnnotation =
                JNCustomAnnotation::create(driver, JNCustomAnnotation::kCalledCarStarted);
            vipCarAnnotation->type = 1;
        }
        // Moved on every tick, but added to the map only by updateVIPCarAnnotationWithObject once
        // a fare is there to show.
        vipCarAnnotation->setCoordinate(driver);
    } else if (carAnnotation) {
        // A taxi that has arrived. Dropping the marker makes the hint appear once, because later
        // ticks find no marker and skip this branch. If the taxi had started before the first
        // answer, there was no marker and no hint is shown.
        showHint(kArrived);
        zrMapView_->removeAnnotation(carAnnotation);
        carAnnotation.reset();
    }
}

// The driving route from the car to the pick-up, `distance` kilometres apart as the crow flies.
void WaitingOnTheTrainViewController::routeFound(double distance,
                                                 const std::shared_ptr<RouteModel>& route) {
    // When no route is found the marker stays as the last successful search left it.
    if (!route) return;
    // Whole minutes, rounded down: 150 seconds give 2, and anything under a minute gives 0.
    const long long minutes = route->rAllDuration / 60;
    updateCarAnnotationWithObject({{"distance", distance}, {"time", minutes}});
}

void WaitingOnTheTrainViewController::updateCarAnnotationWithObject(const base::Json& object) {
    // The car may have started while the route was on its way.
    if (!carAnnotation) return;
    // The object is set before the marker is added, so the data is there when its view is made. It
    // is held as base::Json, the type the waiting layout looks for, with the keys "distance" and
    // "time".
    carAnnotation->object = object;
    zrMapView_->addAnnotation(carAnnotation);
    zrMapView_->showAllAnnotations();
}

void WaitingOnTheTrainViewController::updateVIPCarAnnotationWithObject(
    const std::shared_ptr<VIPCarJiJiaEntity>& fare) {
    // The marker is made by initCarAnnotation when the trip starts; without it there is nothing to
    // attach a fare to.
    if (!vipCarAnnotation) return;
    // Kept as a shared_ptr to the fare. The fare layout asks any_cast for exactly that type, and
    // any_cast doesn't convert.
    vipCarAnnotation->object = fare;
    zrMapView_->addAnnotation(vipCarAnnotation);
    zrMapView_->showAllAnnotations();
}

void WaitingOnTheTrainViewController::net(const std::string& status) {
    // "0" cancels the order; any other status counts as finishing it and leads on to payment.
    const bool finishing = status != "0";
    showHudInView(view(), finishing ? "加载中..." : "取消中...");
    base::Json fields = tripFields();
    fields["status"] = status;
    // Field order on the wire: uid, status, or_id, token.
    base::Json ordered = base::Json::object();
    for (const char* key : {"uid", "status", "or_id", "token"}) ordered[key] = fields[key];
    // A second tap while the finish is out would open a second payment page.
    if (finishing) finishButton->setEnabled(false);
    auto me = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().updatePsgStatusWithParams(
        ordered,
        [me, finishing](const Answer& answer) {
            me->hideHud();
            if (finishing) {
                // Enabled again after success as well as failure, or the button would be dead when
                // the user comes back from the payment screen.
                me->finishButton->setEnabled(true);
                // The same value goes to the signed-in user here and to the payment screen in
                // pushPayViewController.
                if (auto user = ZRLoginDefault::currentUser())
                    user->xiaofei = NumberValue(static_cast<double>(me->xiaofei));
                const std::string info = base::jsonText(answer.json(), -1);
                base::Json orderObject = base::Json::object();
                orderObject["orderId"] = me->orderId_;
                // An absent driver becomes an empty object, so the key is present either way.
                orderObject["driver"] = me->hasSingleEntity
                                            ? me->hasSingleEntity->transfromToDictionary()
                                            : base::Json::object();
                // The whole answer travels on as the bytes of its JSON text, not as parsed fields.
                orderObject["info"] = base::Json::binary(base::Bytes(info.begin(), info.end()));
                me->pushPayViewController(orderObject);
            } else if (auto nav = me->navigationController()) {
                // A successful cancellation goes straight back to the root screen without passing
                // through payment.
                nav->popToRootViewController(true);
            }
        },
        [me, finishing](const Answer& failure) {
            me->hideHud();
            if (finishing) me->finishButton->setEnabled(true);
            // The user started this request, so the failure is reported as one that was asked for.
            me->showHintLogin(failure.text(), true);
        });
}

void WaitingOnTheTrainViewController::showHintLogin(const std::string& text, bool asked) {
    // Tested before any hint, so a session taken over elsewhere returns to the root screen without
    // a message, whichever request found out. The navigation check covers a second such answer
    // that arrives after the screen has been popped.
    if (text == kSignedInElsewhere) {
        if (auto nav = navigationController()) nav->popToRootViewController(true);
        return;
    }
    // The ticks' failures repeat every 5 seconds and drop the network-failure texts; a finish
    // or a cancel that fails says why.
    if (asked) {
        Hint::showFailureOfAction(text);
    } else {
        showHint(text);
    }
}

void WaitingOnTheTrainViewController::pushPayViewController(const base::Json& orderObject) {
    auto pay = PayViewController::create();
    // The order and the amount are set before the push, so the payment screen has them by the time
    // it loads its view.
    pay->setOrderObject(orderObject);
    pay->setXiaofei(xiaofei);
    if (auto nav = navigationController()) nav->pushViewController(pay, true);
}

// Disappearing -----------------------------------------------------------------------------------

void WaitingOnTheTrainViewController::viewWillDisappear(bool animated) {
    BaseChildViewController::viewWillDisappear(animated);
    // The markers leave the shared map, but the pointers are kept. If the user comes back, the
    // next route or fare answer adds the same markers again.
    if (carAnnotation) zrMapView_->removeAnnotation(carAnnotation);
    if (vipCarAnnotation) zrMapView_->removeAnnotation(vipCarAnnotation);
}

void WaitingOnTheTrainViewController::viewDidDisappear(bool animated) {
    BaseChildViewController::viewDidDisappear(animated);
    // On a pop the screen below has made itself the map's delegate already.
    if (zrMapView_->delegate.lock().get() == this) zrMapView_->delegate.reset();
    // Without this a hidden screen would go on sending position and fare requests at every tick.
    timer_.stop();
}
