#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "src/common/ReSignInTexts.h"
#include "src/model/VehiclePositioNearEntity.h"
#include "src/model/ZRLoginEntity.h"
#include "src/ride/ComAddressView.h"
#include "src/ride/CurrentLocationButton.h"
#include "src/ride/HeaderShowAddressView.h"
#include "src/ride/HomeBannerView.h"
#include "src/ride/JNCustomAnnotation.h"
#include "src/ride/JNDacheTypeSelectView.h"
#include "src/ride/LeftView.h"
#include "src/ride/MapMananger.h"
#include "src/ride/NowtakeataxiViewControllerDelegate.h"
#include "src/ride/ZRHomaPageFooterView.h"
#include "src/ride/ZRMapView.h"
#include "src/screens/BaseViewController.h"

// The home screen, root of the app's navigation controller: the shared map with the pick-up
// pin over its centre, the address header with the start, the service-type selector and the
// footer. While shown it asks for the cars near the pin every 2 seconds and draws those of the
// chosen kind; whenever the map settles it geocodes the centre into the pin's place and shows
// up to three nearby places. It also hosts the side menu, the banner overlay and the
// passenger refresh.
class HomePageViewController : public BaseViewController,
                               public LeftViewDelegate,
                               public ComAddressViewDelegate,
                               public NowtakeataxiViewControllerDelegate,
                               public HeaderShowAddressViewDelegate,
                               public ZRHomaPageFooterViewDelegate,
                               public ZRMapViewDelegate,
                               public JNDacheTypeSelectViewDelegate,
                               public ui::AlertViewDelegate {
  public:
    static constexpr double kPollSeconds = 2.0;
    // What one answer may put on screen: the nearest cars beyond these would only cover the map
    // (and cost a marker view each).
    static constexpr std::size_t kMaxCarMarkers = 100;
    static constexpr int kLoginAlertTag = 12324;
    static constexpr const char* kSignedInElsewhere = reSignIn::kSignedInElsewhere;
    static constexpr const char* kNoStart = "起点未设置";

    HomePageViewController();
    static std::shared_ptr<HomePageViewController> create();

    // Life cycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Set-up.
    void initMapView();
    void initShowAddressView();
    void initChooseCarButton();
    void initUseCar();
    void initTBtnDTZ();
    void initLeftView();
    void initBannerView();

    // The car poll, the requests and the markers.
    void timer();
    void netRequest(const std::string& url, const base::Json& params);
    void initCarAnnotation(const std::shared_ptr<VehiclePositioNearEntity>& entity);

    // The header, the pin and the place list.
    void loadHeadViewData();
    void AntiCompilationWithLocationResult(const std::shared_ptr<MapModel>& place);
    void clickbtnDTZ();
    void updateArray(const std::shared_ptr<MapModel>& destination);
    void senBeginWhenPop(const std::shared_ptr<MapModel>& start) override;
    void removeAddAddressView();
    // The address-shortcut panel's answers.
    void ClickSettingAddressButtonAction(int code) override;
    void comAddressViewClickAlertViewButtonTag(ComAddressView& view, int index) override;
    std::shared_ptr<ComAddressView> addressShortcuts() const { return Addaddress; }

    // Delegates.
    void zrMapViewDidChangedRegion(ZRMapView& mapView, bool shouldGetNearPOIs) override;
    void zrMapView(ZRMapView& mapView, const std::shared_ptr<MapModel>& nearPOI) override;
    void jnDacheTypeSelectView(JNDacheTypeSelectView& view, long index) override;
    void ClickHomePageFooterViewWhickButton(const std::shared_ptr<ui::Button>& button) override;
    void clickHeaderShowAddressViewCell(int row) override;

    // The side menu.
    void leftItemClick(ui::Button& sender) override;
    void rightItemClick() override;
    void riItemClick() override;
    void showLeftView();
    void hideLeftView();
    void changViewAtIndex();
    void ClickTableViewCellAction(int row) override;
    void tapView() override;
    void leftViewDidTapBannerLink(LeftView& leftView, const std::string& link) override {}

    // The banner overlay.
    void initBannerScrollView(const std::vector<std::string>& imageUrls);
    void getBannerSuccess(const base::Json& answer);
    void tapBannerIv(ui::GestureRecognizer& gesture);
    void noButtonClick();
    void scrollViewDidScroll(ui::ScrollView& scrollView) {
        bannerView->scrollViewDidScroll(scrollView);
    }

    // Failures and the re-sign-in alert.
    void showHintLogin(const std::string& text);
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    // State the screen keeps (read by tests and by the screens it opens).
    std::shared_ptr<ZRMapView> mapView;
    std::shared_ptr<ZRHomaPageFooterView> homePageFooterView;
    std::shared_ptr<JNDacheTypeSelectView> dacheTypeSelectView;
    int carType = 0;

    std::shared_ptr<HeaderShowAddressView> headerView;
    std::shared_ptr<CurrentLocationButton> btnDTZ;
    // False: the pin took a place (a nearby place tapped, a start chosen) and the geocoding of
    // the map's centring on it is to be passed over; the next map move turns it true again.
    bool shouldUpdateDTZ = false;
    bool isSetStartAddress = false;
    std::optional<std::string> userCity;
    bool isUpdatingCarLocation = false;
    std::shared_ptr<VehiclePositioNearEntity> CarPositionNearEntity;
    std::vector<std::shared_ptr<JNCustomAnnotation>> carAnnotations;
    std::vector<std::shared_ptr<MapModel>> nearPOIs;
    std::vector<std::shared_ptr<JNCustomAnnotation>> nearPOIAnnotations;
    std::shared_ptr<MapMananger> mapManager() const { return _mapManager; }

    std::shared_ptr<LeftView> leftView() const { return _leftView; }
    std::shared_ptr<HomeBannerView> bannerView;
    std::shared_ptr<ui::AlertView> alertLogin;
    bool isPolling() const { return pollTimer_.isRunning(); }

  private:
    // Between appearing and disappearing: the shared map shows this screen's markers.
    bool isOnScreen() const;
    // Whether the map's centre is the pin's place (the map was centred on it).
    bool isAtThePinsPlace(sdk::MapCoordinate center) const;
    // The geocoder's and the nearby search's answers for the map's centre; `skip`: the answer of
    // the centring on a place the pin took, passed over.
    void centerPlaceFound(sdk::MapCoordinate center, bool skip,
                          const std::shared_ptr<MapModel>& place);
    void nearPOIsFound(const std::shared_ptr<MapModelList>& places);
    void refreshPassenger(bool checkUserId);
    void passengerRefreshed(const std::shared_ptr<ZRLoginEntity>& entity);
    void hideBannerOverlay();
    void presentLogin();
    // Places the pages of other parts of the app open from here.
    void pushPlaceSearchPage(int carAddressType, bool asStartChooser);
    void openAddressShortcuts();
    void pushConfirmation();
    void slideOutAddressShortcuts();
    void answerUnpaidOrder(int index);
    void pushAddressSetter(int type);
    void pushCommonAddresses();
    void pushMenuPage(int row);
    void pushBannerPage(const std::string& link);

    std::shared_ptr<MapMananger> _mapManager;
    std::shared_ptr<LeftView> _leftView;
    std::shared_ptr<ComAddressView> Addaddress;
    base::Timer pollTimer_;
    base::Timer dimTimer_;
    base::Timer removePanelTimer_;
    bool hasAppeared_ = false;
};
