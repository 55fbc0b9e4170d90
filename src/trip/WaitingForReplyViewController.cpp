/*
 * Keeps an open order under watch until a driver is found or the passenger cancels. A repeating
 * poll, a notification and the answers to re-sent calls all lead to
 * pushToWaitingOnTheTrainViewController, where isPush_ lets just the first through. The header's
 * clock ends in an alert whose answer goes to reCallCar or net, and orderId changes when a re-sent
 * call brings a new order. The map is a shared view, so what the appearing methods set on it the
 * disappearing ones undo.
 */
#include "src/trip/WaitingForReplyViewController.h"

#include "platform/base/Bind.h"
#include "platform/base/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "src/common/Hint.h"
#include "src/common/SafeReaders.h"
#include "src/common/Theme.h"
#include "src/model/AppNotifications.h"
#include "src/model/NumberValue.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/GetToken.h"
#include "src/network/HTTPRequestManager.h"
#include "src/network/HTTPResponseParser.h"
#include "src/ride/HomePageViewController.h"
#include "src/ride/ZRMapView.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/LoginViewController.h"
#include "src/trip/WaitingOnTheTrainViewController.h"

namespace {

// The header above the map, in points of a 375-point-wide screen.
constexpr double kHeaderHeight = 150;

// The driver under `key` of an answer or a push: a dictionary, else an empty one.
std::shared_ptr<DriverHasSingleEntity> driverUnder(const base::Json& holder, const char* key) {
    // A missing key and a value that is not a dictionary are treated alike, so the parser gets an
    // object in either case.
    const base::Json* found = jsonValue(holder, key);
    return HTTPResponseParser::parserDriverWithDictionary(
        found && found->is_object() ? *found : base::Json::object());
}

}  // namespace

WaitingForReplyViewController::WaitingForReplyViewController() = default;

// The screen needs a shared owner: its requests and alerts take shared pointers to it from this.
std::shared_ptr<WaitingForReplyViewController> WaitingForReplyViewController::create() {
    return std::make_shared<WaitingForReplyViewController>();
}

// Set-up -----------------------------------------------------------------------------------------

void WaitingForReplyViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    // The defaults come before the views are built, because the extras bar dereferences
    // dictioanry.
    if (xiaofei.empty()) xiaofei.push_back('0');  // no tip given
    if (!dictioanry) dictioanry = std::make_shared<base::Json>(base::Json::object());
    setLogPageViewName("等待司机接单页面");
    setTitle("等待司机接单");
    view()->setBackgroundColor(Theme::backgroundGrey());
    navigationItem().setHidesBackButton(true);
    isPush_ = false;
    // The driver screen gets the car type as it stood at loading, even if carType is changed
    // later.
    type_ = carType;
    // Bound weakly, so the subscription does not keep the screen alive. It lasts until a poll
    // finds a driver or the screen has disappeared.
    carHaveOrder_ = base::NotificationCenter::defaultCenter().observe(
        kCarHaveOrderNotification,
        base::bindWeak(this, &WaitingForReplyViewController::presentView));
    initNavRightButton();
    initViews();
    initMapView();
    initFooterView();
    startPolling();
}

void WaitingForReplyViewController::initNavRightButton() {
    // An empty item fills the left side. With the back button hidden too, the bar offers
    // cancelling as its only action.
    auto empty = ui::Button::create(ui::Button::Type::Custom, {0, 0, 0, 0});
    empty->setBackgroundColor(ui::Color::grayColor());
    navigationItem().setLeftBarButtonItems({ui::BarButtonItem::withCustomView(empty)});

    auto cancel = ui::Button::create(ui::Button::Type::Custom, {0, 0, 60, 40});
    cancel->setTitle("取消行程");
    cancel->setTitleColor(ui::Color::white());
    cancel->titleLabel()->setFont(ui::Font::system(14));
    cancel->addTarget(ui::Control::Event::TouchUpInside, this,
                      &WaitingForReplyViewController::clickRighrNavButton);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(cancel));
}

void WaitingForReplyViewController::initViews() {
    headView = WaitingForReplyHeaderView::initWithFrame({});
    headView->setBackgroundColor(ui::Color::white());
    headView->carType = carType;
    // The opener's default of 0 is allowed here: the header raises it to 1.
    headView->setNoticeCarCount(maxNoticedDriverCount);
    // Weak, because this screen owns the header that holds the handler; a strong binding would
    // make a cycle and neither would be freed.
    headView->setTimerDidStopedHandler(
        base::bindWeak(this, &WaitingForReplyViewController::timerDidStoped));
    view()->addSubview(headView);
    headView->makeConstraints([](ui::ConstraintMaker& make) {
        make.top().left().right().equalToSuperview();
        make.height().equalTo(Theme::scaled(kHeaderHeight));
    });
}

void WaitingForReplyViewController::initMapView() {
    _mapView = ZRMapView::sharedZRMapView();
    _mapView->initMapView();
    view()->addSubview(_mapView);
}

void WaitingForReplyViewController::initFooterView() {
    // For other car types taxiAttachInfoView stays null, so check it before use.
    if (carType == 0) initTaxiAttachInfoView();
}

void WaitingForReplyViewController::initTaxiAttachInfoView() {
    taxiAttachInfoView = TaxiAttachInfoView::create();
    // Both links back are weak, as the screen owns the bar.
    taxiAttachInfoView->viewController = base::weakFrom(this);
    taxiAttachInfoView->isPublished = true;
    taxiAttachInfoView->delegate = base::weakFrom(this);
    taxiAttachInfoView->setPublishedParameters(*dictioanry);
    view()->addSubview(taxiAttachInfoView);
    taxiAttachInfoView->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().equalToSuperview().offset(Theme::scaled(30));
        make.right().equalToSuperview().offset(-Theme::scaled(30));
        make.bottom().equalToSuperview().offset(-Theme::scaled(50));
        make.height().equalTo(Theme::scaled(36));
    });
}

void WaitingForReplyViewController::layoutMap() {
    // Index 0 puts the map beneath the header and the extras bar. This runs at each appearance, so
    // the constraints are remade instead of being added to the earlier ones.
    view()->insertSubview(_mapView, 0);
    _mapView->remakeConstraints([](ui::ConstraintMaker& make) {
        make.left().right().bottom().equalToSuperview();
        make.top().equalToSuperview().offset(Theme::scaled(kHeaderHeight));
    });
}

void WaitingForReplyViewController::startPolling() {
    // Both viewDidLoad and viewWillAppear come here. On first showing the second call does
    // nothing; on a return it revives the poll that viewWillDisappear stopped.
    if (reloadTimer_.isRunning()) return;
    reloadTimer_.startRepeating(kPollSeconds, this,
                                &WaitingForReplyViewController::reloadWhetherDriverHasSingle);
}

// Appearing --------------------------------------------------------------------------------------

void WaitingForReplyViewController::viewWillAppear(bool animated) {
    BaseChildViewController::viewWillAppear(animated);
    // Set at each appearance, since viewDidDisappear takes it away again.
    _mapView->delegate = base::sharedFrom(this);
    layoutMap();
    _mapView->initMapView();
    // 160.5 above the bottom of the screen, as on the home screen (the point is the map's).
    _mapView->showCurrentUserLoctionButtonWithCenterPostion(
        {22.5, view()->bounds().height() - 160.5 - Theme::scaled(kHeaderHeight)});
    // While waiting the passenger cannot move the map, and it keeps to their position.
    // viewWillDisappear reverses both for the map's next user.
    _mapView->setUserInteractionEnabled(false);
    _mapView->shouldCenterUserLocation = true;
    startPolling();
}

void WaitingForReplyViewController::viewDidAppear(bool animated) {
    BaseChildViewController::viewDidAppear(animated);
    // viewWillDisappear drops the rings, so each return builds new ones; the check prevents a
    // second set over a living one.
    if (!animateView) {
        animateView = SplashAnimateView::create();
        _mapView->addSubview(animateView);
        animateView->makeConstraints([](ui::ConstraintMaker& make) {
            make.center().equalToSuperview();
            make.size(Theme::scaled(250), Theme::scaled(250));
        });
        animateView->animate(true);
    }
    // Each appearance starts the wait afresh at 1 second and 1 driver, even when the order is
    // older.
    headView->restartTimer();
}

// The user's actions -----------------------------------------------------------------------------

void WaitingForReplyViewController::clickRighrNavButton() {
    // This alert gets no tag here, so its answer falls to the last branch of
    // alertViewClickedButtonAtIndex.
    cancelQuestion_ =
        ui::AlertView::create("取消订单", "是否取消订单", base::sharedFrom(this), "取消", {"确定"});
    cancelQuestion_->show();
}

// Only the clock has ended. Polling goes on behind the question, and a driver found meanwhile
// closes it.
void WaitingForReplyViewController::timerDidStoped() {
    const char* title =
        carType == 1 ? "当前附近所有的司机都很忙碌，你可以选择继续发单或者取消后换成约租车出行。"
                     : "当前附近所有的司机都很忙碌，你可以选择继续发单或者取消";
    timerStopedAlert = ui::AlertView::create(title, "", base::sharedFrom(this), "取消", {"继续"});
    timerStopedAlert->setTag(kBusyAlertTag);
    timerStopedAlert->show();
}

// The alert's tag decides what an index means. On the busy alert 0 cancels the order and 1 sends
// it again; on the cancel question 0 keeps the order and 1 cancels it. The login alert leads to
// the login screen whichever button is pressed.
void WaitingForReplyViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView,
                                                                  int buttonIndex) {
    if (alertView.tag() == kLoginAlertTag) {
        presentLogin();
    } else if (alertView.tag() == kBusyAlertTag) {
        if (buttonIndex == 1) {
            // The clock restarts before the request is answered, so a failed re-send still leaves
            // a running wait for the present order.
            headView->restartTimer();
            reCallCar();
        } else if (buttonIndex == 0) {
            net();
        }
    } else if (buttonIndex == 1) {
        net();
    }
}

void WaitingForReplyViewController::taxiAttachInfoViewDidParameterChanged(TaxiAttachInfoView& bar) {
    // The changes are merged key by key, so call fields the bar does not name stay as they were.
    // As dictioanry is shared, the opener sees the new values too.
    const base::Json attachInfoParameters = bar.attachInfoParameters();
    if (attachInfoParameters.is_object()) {
        for (const auto& [key, value] : attachInfoParameters.items()) {
            (*dictioanry)[key] = value;
            // xiaofei is the text later handed to the driver screen; only a tip above 0 replaces
            // it.
            if (key == "tip" && NumberValue(value).doubleValue() > 0)
                xiaofei = safeString(&value, "");
        }
    }
    reCallCar();
}

void WaitingForReplyViewController::reCallCar() {
    showHudInView(view(), "发布订单中...");
    // The callbacks hold the screen strongly, so it lives until the request is answered even if it
    // has left the navigation stack.
    auto me = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().releasedATaxiWithParams(
        *dictioanry,
        [me](const Answer& answer) {
            // The answer is applied first, as it decides the text. Both texts go through
            // showHintLogin, which shows them as a hint.
            const bool published = me->reCallCarSucceeded(answer.json());
            me->hideHud();
            me->showHintLogin(Answer::text(published ? "发布成功" : kUnreadable));
        },
        [me](const Answer& failure) {
            me->hideHud();
            me->showHintLogin(failure);
        });
}

void WaitingForReplyViewController::net() {
    showHudInView(view(), "取消中...");
    // Without a signed-in user the request still goes out, with a null uid and a token derived
    // from no stored one.
    auto user = ZRLoginDefault::currentUser();
    base::Json fields = base::Json::object();
    fields["uid"] = user ? user->userId.json() : base::Json();
    fields["or_id"] = orderId;
    fields["token"] = GetToken::getToken(user ? user->token : std::nullopt).value_or("");
    auto me = base::sharedFrom(this);
    // The screen is left only once the server confirms. After a failure the order still counts as
    // open and polling continues.
    HTTPRequestManager::sharedHTTPRequestManager().cancelATaxiWithParams(
        fields,
        [me](const Answer&) {
            me->hideHud();
            me->headView->stopTimer();
            if (auto nav = me->navigationController()) nav->popToRootViewController(true);
        },
        [me](const Answer& failure) {
            me->hideHud();
            me->showHintLogin(failure);
        });
}

// The answers ------------------------------------------------------------------------------------

void WaitingForReplyViewController::reloadWhetherDriverHasSingle() {
    // A tick does not wait for the previous answer, so several requests can be under way. Each
    // carries the orderId of its own moment, and isPush_ absorbs a second positive answer.
    auto me = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().diverHasSingleWithParams(
        base::Json{{"oid", orderId}},
        [me](const Answer& answer) {
            auto driver = answer.record<DriverHasSingleEntity>();
            // An answer that yields no driver record counts as "not yet" and leaves everything
            // running.
            if (!driver) return;
            // Unsubscribes before opening the driver screen, so a notification for the same driver
            // finds no listener.
            me->carHaveOrder_.remove();
            me->dismissBusyAlert();
            me->pushToWaitingOnTheTrainViewController(driver);
        },
        // No driver yet, or no answer: the next tick asks again.
        [](const Answer&) {});
}

void WaitingForReplyViewController::presentView(const base::Notification& notification) {
    // Both timers stop before the push, so no further tick can ask for a driver or raise the busy
    // alert during the transition.
    reloadTimer_.stop();
    headView->stopTimer();
    pushToWaitingOnTheTrainViewController(driverUnder(notification.userInfo, "date"));
}

void WaitingForReplyViewController::pushToWaitingOnTheTrainViewController(
    const std::shared_ptr<DriverHasSingleEntity>& driver) {
    // isPush_ goes back to false only in viewDidLoad, so one loaded screen opens the driver screen
    // at most once. Later calls pass through without effect.
    if (!isPush_) {
        // The question is about an order no one had taken; the driver screen asks its own.
        if (cancelQuestion_) cancelQuestion_->dismissWithClickedButtonIndex(0, false);
        auto train = WaitingOnTheTrainViewController::create();
        // Reads orderId now, so after a successful re-send the driver screen gets the new order's
        // id.
        train->setOrderId(orderId);
        train->hasSingleEntity = driver;
        train->carType = type_;
        train->xiaofei = static_cast<float>(NumberValue(base::Json(xiaofei)).doubleValue());
        train->startAddress = startAddress;
        if (auto nav = navigationController()) nav->pushViewController(train, true);
    }
    isPush_ = true;
}

bool WaitingForReplyViewController::reCallCarSucceeded(const base::Json& answer) {
    const base::Json* data = jsonValue(answer, "data");
    if (data && data->is_object()) {
        // The order already has a driver.
        pushToWaitingOnTheTrainViewController(driverUnder(answer, "date"));
        return true;
    }
    // Without the new order's id the screen goes on with the order it has.
    const std::string newOrderId = safeString(answer, "or_id", "");
    // Checked before anything is written, so a false result leaves the order id and the driver cap
    // untouched.
    if (newOrderId.empty()) return false;
    // A missing number counts as 0, which the header turns into 1. With 5, the shown count can
    // climb to 5.
    maxNoticedDriverCount = NumberValue(safeNumber(answer, "dnumber", 0)).integerValue();
    // From here on polls and a cancel concern the new order.
    orderId = newOrderId;
    headView->setNoticeCarCount(maxNoticedDriverCount);
    return true;
}

// Sorts an answer by its form: text is a message, a JSON object stands for an order under way, and
// other content gets the general error text.
void WaitingForReplyViewController::showHintLogin(const Answer& failure) {
    if (failure.isText()) {
        const std::string& text = failure.text();
        // The tag brings the alert's answer back to alertViewClickedButtonAtIndex, which opens the
        // login screen.
        if (text == kSignedInElsewhere) return showReSignInAlert(text, alertLogin, kLoginAlertTag);
        // A re-send or a cancel: the passenger asked for it.
        Hint::showFailureOfAction(text);
    } else if (failure.isJson() && failure.json().is_object()) {
        // An order of the passenger is already under way.
        pushToWaitingOnTheTrainViewController(driverUnder(failure.json(), "date"));
    } else {
        showHint(kUnreadable);  // the answer was not JSON
    }
}

void WaitingForReplyViewController::dismissBusyAlert() {
    // Null until the clock has run out once.
    if (timerStopedAlert) timerStopedAlert->dismissWithClickedButtonIndex(0, false);
}

void WaitingForReplyViewController::presentLogin() {
    LoginViewController::presentForReSignIn(*this);
}

// Disappearing -----------------------------------------------------------------------------------

void WaitingForReplyViewController::viewWillDisappear(bool animated) {
    BaseChildViewController::viewWillDisappear(animated);
    dismissBusyAlert();
    // Done here rather than after the transition, so the map is usable again as soon as this
    // screen starts to leave.
    _mapView->setUserInteractionEnabled(true);
    _mapView->shouldCenterUserLocation = false;
    if (animateView) {
        // The ring timer is stopped before the view is let go. The reset is what makes
        // viewDidAppear build new rings.
        animateView->animate(false);
        animateView->removeFromSuperview();
        animateView.reset();
    }
    reloadTimer_.stop();
}

void WaitingForReplyViewController::viewDidDisappear(bool animated) {
    BaseChildViewController::viewDidDisappear(animated);
    // Another screen may have made itself the shared map's delegate by now; clearing without this
    // check would cut that screen off.
    if (_mapView->delegate.lock().get() == this) _mapView->delegate.reset();
    // The subscription outlasts viewWillDisappear, so a notification during the transition is
    // still received.
    carHaveOrder_.remove();
    headView->stopTimer();
    reloadTimer_.stop();
}
