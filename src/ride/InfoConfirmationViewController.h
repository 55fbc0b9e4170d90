#pragma once

#include <memory>
#include <string>

#include "platform/base/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "src/common/ReSignInTexts.h"
#include "src/model/DriverHasSingleEntity.h"
#include "src/model/RouteModel.h"
#include "src/network/Answer.h"
#include "src/ride/HeaderShowAddressView.h"
#include "src/ride/JNVIPCarTypeSelectView.h"
#include "src/ride/MapMananger.h"
#include "src/ride/MapModelList.h"
#include "src/ride/TaxiAttachInfoView.h"
#include "src/ride/ZRMapView.h"
#include "src/screens/BaseChildViewController.h"

// The last screen before a car is called: start and destination over the map and, by car
// type, the taxi extras, the VIP class selector with its estimate, or the designated driver's
// estimate; then the call. A VIP car or a designated driver plans the driving route and asks
// for the estimate with its distance. A successful call opens the waiting screen; a refusal
// that names an order under way opens the driver screen for it.
class InfoConfirmationViewController : public BaseChildViewController,
                                       public HeaderShowAddressViewDelegate,
                                       public ZRMapViewDelegate,
                                       public JNVIPCarTypeSelectViewDelegate,
                                       public ui::AlertViewDelegate {
  public:
    static constexpr int kTaxi = 0;
    static constexpr int kVIPCar = 1;
    static constexpr int kDesignatedDriver = 2;
    static constexpr const char* kSignedInElsewhere = reSignIn::kSignedInElsewhere;
    static constexpr const char* kEstimating = "正在估价...";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // What the opener sets before the push.
    int carType = kTaxi;
    int VIPType = 3;
    std::shared_ptr<MapModelList> headerArray = std::make_shared<MapModelList>();
    bool shouldCallCar = false;

    // The estimate.
    void gecodeAddressPoint();
    void mapNavigationSearch();
    void AMapDrivingRouteSearchResult(const std::shared_ptr<RouteModel>& route);
    void netRequest(long distance);

    // The user's actions.
    void clickHeaderShowAddressViewCell(int row) override;
    void JNVIPCarTypeSelectViewDidSelectVIPCarType(JNVIPCarTypeSelectView&, long index) override;
    void JNVIPCarTypeSelectViewDidClickedPrivacyButton(JNVIPCarTypeSelectView&) override;
    void didClickedVIPCarRuleButton();
    void didClickedDaijiaRuleButton();
    void clickBtnCallAtaxi();

    // The call.
    void callCar();
    void showHintLogin(const Answer& failure);
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    // State the screen keeps (read by tests and handed to the screens it opens).
    std::shared_ptr<ZRMapView> mapView;
    std::shared_ptr<HeaderShowAddressView> headerView;
    std::shared_ptr<ui::Button> btnCalltaxi;
    std::shared_ptr<TaxiAttachInfoView> taxiAttachInfoView;
    std::shared_ptr<JNVIPCarTypeSelectView> vipCarTypeSelectView;
    std::shared_ptr<ui::Label> driverPriceLabel;
    std::shared_ptr<ui::Button> daijiaRuleButton;
    std::shared_ptr<RouteModel> routeModel;
    long dis = 0;
    long min = 0;
    base::Json dictionary = base::Json::object();
    std::shared_ptr<base::Json> dicTakeCall = std::make_shared<base::Json>(base::Json::object());
    std::string orderId;
    base::Json xiaofei;
    std::shared_ptr<ui::AlertView> alertLogin;
    std::shared_ptr<MapMananger> mapManager() const { return _mapManager; }

  private:
    void initViews();
    void initShowAddressView();
    void initTaxiAttachInfoView();
    void initVipCarTypeSelectView();
    void initActingDriverPriceView();
    std::shared_ptr<ui::View> bottomPanel(double height);
    void sendCall();
    void callSucceeded(const base::Json& answer);
    void callFailed(const Answer& failure);
    void pushToWebViewWithURLString(const std::string& address);
    void presentLogin();
    // The screens of a called order.
    void openWaitingScreen(long maxNoticedDriverCount);
    void openDriverScreen(const std::string& oid,
                          const std::shared_ptr<DriverHasSingleEntity>& driver);

    std::shared_ptr<MapMananger> _mapManager;
};
