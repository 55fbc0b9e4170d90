#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/sdk/UnionPaySdk.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "src/common/ReSignInTexts.h"
#include "src/model/PaymentEntity.h"
#include "src/screens/BaseChildViewController.h"

class DriverHasSingleEntity;
class KWBDataInputTextFeild;
class LikeMoneyModel;
class PayTypeSelectModel;
namespace ui {
class Button;
}

// The page on which the passenger pays a finished trip: the driver card, the amount, the payment
// choices with the discounts, and OK. It pays by balance, Alipay, WeChat Pay or UnionPay, or
// records a cash payment for a taxi; a trip that is not a taxi pays its running fare once the
// server reports the trip ended. A payment that succeeds lowers the unpaid-order flag and opens
// the result page.
//
// Money is whole fen throughout, read exactly from the decimal texts: the amount field, the
// fare, the balance, the coupon's and vouchers' values. Money from the server that is no amount
// stops a payment that needs it with kServerFault. One payment runs at a time: OK and the cash
// button do nothing while one is under way.
class PayViewController : public BaseChildViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public ui::TextFieldDelegate,
                          public ui::AlertViewDelegate,
                          public sdk::UnionPayDelegate {
  public:
    static constexpr int kBalanceAlertTag = 327462;
    static constexpr int kLoginAlertTag = 1395770;
    static constexpr int kCashAlertTag = 1395771;
    static constexpr int kCashButtonTag = 10;
    static constexpr const char* kSignedInElsewhere = reSignIn::kSignedInElsewhere;
    static constexpr const char* kCouponShortText = "优惠券余额不足，暂无法使用";
    static constexpr const char* kServerFault = "服务器异常，请稍候重试";

    // The discount in force: none, the coupon, or a voucher.
    struct Coupon {};
    using Discount = std::variant<std::monostate, Coupon, std::shared_ptr<LikeMoneyModel>>;

    static std::shared_ptr<PayViewController> create();

    // Set by the opener before the push. The order object is stored as the current order and
    // raises the unpaid-order flag; a page opened without one shows the stored order.
    void setOrderObject(const base::Json& orderObject);
    const base::Json& orderObject() const { return orderObject_; }
    void setXiaofei(double tip) { xiaofei = tip; }

    // Set-up.
    void viewDidLoad() override;
    void initPayInfo();
    void netRequestCoupons();
    void setPayTypeGroups();
    void setCouponsGroup();
    void initNavViews();
    void initViews();

    // Appearing.
    void viewWillAppear(bool animated) override;

    // The user's actions.
    void clickedOKButton();
    bool shouldBeginPay() const;
    void checkCouponsAndKims();
    // None when a value it needs from the server is no amount.
    std::optional<long long> getPayAmount();
    std::string formatAttachString() const;
    void ispayWithUserBalance();
    void payWithUserBalance();
    void payWithZFB();
    void payWithWX();
    void payWithUP();
    void clickNavButton();
    void payWithCash();
    void touchesBegan(const std::vector<ui::Touch>& touches) override;

    // The table.
    int numberOfSections(ui::TableView&) override { return 4; }
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForHeader(ui::TableView&, int section) override;
    double heightForFooter(ui::TableView&, int) override { return 0.01; }
    std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;
    void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;

    // The amount field.
    bool textFieldShouldChangeCharacters(ui::TextField&, std::size_t, std::size_t,
                                         const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField&) override;

    // The answers.
    void timerdidUpdatedVIPCar();
    void didUpdatedVIPCar(const base::Notification& notification);
    // Whether the server has ended the trip, with its fare; a fare that is no amount is no
    // answer to pay by.
    enum class FareCheck { Ended, NotEnded, NoFare };
    void willPayForVIPCarWithCompletion(std::function<void(FareCheck)> completion);
    void didPaySuccessed();
    void didPayFailed();
    void pushToPaySuccessViewController();
    // `asked`: the failure of a request the passenger asked for (a payment).
    void showHintLogin(const std::string& text, bool asked = false);
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    void UPPayPluginResult(const std::string& result) override;

    // Disappearing.
    void viewWillDisappear(bool animated) override;

    // What the page read and chose (also read by tests).
    double xiaofei = 0;  // the tip, yuan
    std::string orderId;
    std::shared_ptr<DriverHasSingleEntity> hasSingleEntity;
    std::optional<long long> denomination = 0;  // the coupon's value, fen; none: no amount
    std::string coupons_version;
    std::optional<long long> userBalance = 0;  // fen; none: no amount
    long long giftMoney = 0;                   // fen
    std::vector<std::shared_ptr<LikeMoneyModel>> likeMoneyGroup;
    int carType = 0;
    long long coupons = 0;  // the passenger's coupon amount, yuan
    std::vector<std::shared_ptr<PayTypeSelectModel>> payTypeGroupArr;
    std::vector<std::shared_ptr<PayTypeSelectModel>> couponsGroupArr;
    int currentPayTypeRow = 0;
    int currentCouponRow = -1;
    int reloadRow = 0;
    Discount currentCouponsOrKims;
    std::vector<PaymentEntity> paymentArray;
    std::string totalMoneyString;
    bool isPayCash = false;
    std::shared_ptr<ui::AlertView> alertLogin;
    std::shared_ptr<KWBDataInputTextFeild> textF;
    std::shared_ptr<ui::View> inputMoneyView;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::Button> okButton;

    // Whether a payment is under way (from OK until its outcome).
    bool isPaying() const { return paying_; }
    // The fare timer of a trip that is not a taxi.
    bool isFareTimerRunning() const { return timer_.isRunning(); }
    // The amount the passenger entered, fen; none when the field holds no amount.
    std::optional<long long> enteredFen() const;

  private:
    base::Json userFields() const;
    void startChannel();
    void finishPaying() { paying_ = false; }
    void refuseMoneyFromServer();
    void showPendingAlert();
    void didTapDiscountRow(int row);

    base::Json orderObject_;
    bool paying_ = false;
    base::Timer timer_;
    base::NotificationCenter::Observation paidObservation_;
    base::NotificationCenter::Observation failedObservation_;
    base::NotificationCenter::Observation fareObservation_;
};
