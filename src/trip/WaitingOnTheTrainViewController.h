#pragma once

#include <memory>
#include <string>

#include "platform/base/Json.h"
#include "platform/base/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "src/common/ReSignInTexts.h"
#include "src/model/DriverHasSingleEntity.h"
#include "src/model/MapModel.h"
#include "src/model/RouteModel.h"
#include "src/model/VIPCarJiJiaEntity.h"
#include "src/ride/JNCustomAnnotation.h"
#include "src/ride/ZRMapViewDelegate.h"
#include "src/screens/BaseChildViewController.h"

class MapMananger;
class ZRMapView;

// The screen of a taken order, from the driver's acceptance to the end of the trip: the driver's
// card and a message over the map. Every 5 seconds it asks where the driver is: the coming car
// shows its distance and minutes to the pick-up point, a VIP car under way its running fare, and
// a taxi's arrival is said once. The round button finishes the trip and opens the payment page.
class WaitingOnTheTrainViewController : public BaseChildViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ui::AlertViewDelegate,
                                        public ZRMapViewDelegate {
  public:
    static constexpr double kTickSeconds = 5.0;
    static constexpr const char* kSignedInElsewhere = reSignIn::kSignedInElsewhere;
    static constexpr const char* kArrived = "司机已到达上车地点";
    static constexpr const char* kBookingFlagKey = "isYuYue";

    WaitingOnTheTrainViewController();
    static std::shared_ptr<WaitingOnTheTrainViewController> create();

    // Set by the opener before the push.
    const std::string& orderId() const { return orderId_; }
    void setOrderId(const std::string& id) { orderId_ = id; }
    std::shared_ptr<DriverHasSingleEntity> hasSingleEntity;
    // 0 taxi, 1 VIP car, 2 designated driver; every position answer sets it again (0 or 1).
    long carType = 0;
    float xiaofei = 0;
    std::shared_ptr<MapModel> startAddress;

    // Life cycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The table.
    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;

    // The user's actions.
    void clickBtn();
    void rightbarButtonItemClick();
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    // The tick and its answers.
    void timerFired();
    void netRequest();
    void updateVIPCarMoney();
    void initCarAnnotation(const base::Json& data);

    // What the screen shows and keeps (read by tests).
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Button> finishButton;
    std::shared_ptr<ui::Button> bookedTaxiButton;
    std::shared_ptr<JNCustomAnnotation> carAnnotation;
    std::shared_ptr<JNCustomAnnotation> vipCarAnnotation;
    bool didVIPCarStarted = false;
    // The map's own callback keeps its name beside the getter.
    using ZRMapViewDelegate::zrMapView;
    std::shared_ptr<ZRMapView> zrMapView() const { return zrMapView_; }
    std::shared_ptr<MapMananger> mapManager() const { return _mapManager; }
    bool isTicking() const { return timer_.isRunning(); }
    // The message of the second row, by the car type.
    std::string message() const;

  private:
    void initNavViews();
    void initViews();
    void backToHome();
    void layoutMap();
    void routeFound(double distance, const std::shared_ptr<RouteModel>& route);
    void updateCarAnnotationWithObject(const base::Json& object);
    void updateVIPCarAnnotationWithObject(const std::shared_ptr<VIPCarJiJiaEntity>& fare);
    void net(const std::string& status);
    base::Json tripFields() const;
    // `asked`: the failure of a request the passenger asked for (finish, cancel).
    void showHintLogin(const std::string& text, bool asked = false);
    // The payment page for a finished trip.
    void pushPayViewController(const base::Json& orderObject);

    std::string orderId_;
    std::shared_ptr<ZRMapView> zrMapView_;
    std::shared_ptr<MapMananger> _mapManager;
    base::Timer timer_;
};
