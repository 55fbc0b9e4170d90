#pragma once

#include <memory>
#include <string>

#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/ui/AlertView.h"
#include "src/common/ReSignInTexts.h"
#include "src/model/MapModel.h"
#include "src/ride/TaxiAttachInfoView.h"
#include "src/ride/TaxiAttachInfoViewDelegate.h"
#include "src/ride/ZRMapViewDelegate.h"
#include "src/screens/BaseChildViewController.h"
#include "src/trip/SplashAnimateView.h"
#include "src/trip/WaitingForReplyHeaderView.h"

class Answer;
class DriverHasSingleEntity;
class ZRMapView;

// What the passenger sees from the call until a driver takes the order: a clock with the count
// of notified drivers, rings over the map and, for a taxi, the extras bar. It asks every 2
// seconds whether a driver took the order and listens for the driver push; the first of poll,
// push and re-sent call that names a driver opens the driver screen, once. After 179 seconds it
// asks whether to send the order again or cancel it.
class WaitingForReplyViewController : public BaseChildViewController,
                                      public ui::AlertViewDelegate,
                                      public ZRMapViewDelegate,
                                      public TaxiAttachInfoViewDelegate {
  public:
    static constexpr double kPollSeconds = 2.0;
    static constexpr int kLoginAlertTag = 19489750;
    static constexpr int kBusyAlertTag = 19489751;
    static constexpr const char* kSignedInElsewhere = reSignIn::kSignedInElsewhere;
    static constexpr const char* kUnreadable = "未知错误";

    WaitingForReplyViewController();
    static std::shared_ptr<WaitingForReplyViewController> create();

    // Set by the opener before the push.
    long carType = 0;
    std::string orderId;
    // The tip in yuan as text; "0" when the opener gives none.
    std::string xiaofei;
    std::shared_ptr<MapModel> startAddress;
    // The call's form fields, shared with the opener and sent again as they are.
    std::shared_ptr<base::Json> dictioanry;
    long maxNoticedDriverCount = 0;

    // Life cycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The user's actions and the screen's answers.
    void clickRighrNavButton();
    void timerDidStoped();
    // The extras bar changed its values ("tip", "ismper", "yytime", "saymore"): they go into the
    // call's fields and the order is sent again.
    void taxiAttachInfoViewDidParameterChanged(TaxiAttachInfoView& bar) override;
    void reCallCar();
    void net();
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    // What the screen shows and keeps (read by tests and by the screens it opens).
    std::shared_ptr<WaitingForReplyHeaderView> headView;
    std::shared_ptr<ZRMapView> mapView() const { return _mapView; }
    std::shared_ptr<SplashAnimateView> animateView;
    std::shared_ptr<TaxiAttachInfoView> taxiAttachInfoView;
    std::shared_ptr<ui::AlertView> timerStopedAlert;
    std::shared_ptr<ui::AlertView> alertLogin;
    bool isPush() const { return isPush_; }
    bool isPolling() const { return reloadTimer_.isRunning(); }

  private:
    void initNavRightButton();
    void initViews();
    void initMapView();
    void initFooterView();
    void initTaxiAttachInfoView();
    void layoutMap();
    void startPolling();

    void reloadWhetherDriverHasSingle();
    void presentView(const base::Notification& notification);
    void pushToWaitingOnTheTrainViewController(
        const std::shared_ptr<DriverHasSingleEntity>& driver);
    // Whether the answer named a driver or a new order (else nothing changes).
    bool reCallCarSucceeded(const base::Json& answer);
    void showHintLogin(const Answer& failure);
    void dismissBusyAlert();
    void presentLogin();

    std::shared_ptr<ZRMapView> _mapView;
    long type_ = 0;
    bool isPush_ = false;
    base::Timer reloadTimer_;
    base::NotificationCenter::Observation carHaveOrder_;
    std::shared_ptr<ui::AlertView> cancelQuestion_;  // "是否取消订单", once asked
};
