#pragma once

#include <memory>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "platform/sdk/UnionPaySdk.h"
#include "platform/ui/AlertView.h"
#include "src/screens/BaseChildViewController.h"

class CheckIvTextButton;
namespace ui {
class Button;
class Label;
}  // namespace ui

// Pays the amount the top-up page handed over by Alipay (row 0), WeChat Pay (row 1) or a
// UnionPay bank card (row 2). The app changes no balance itself: the pass-back text of the
// payment tells the server whose top-up it is. A successful payment opens the result page.
class RechargeViewController : public BaseChildViewController,
                               public ui::AlertViewDelegate,
                               public sdk::UnionPayDelegate {
  public:
    static constexpr int kRowTagBase = 123445;
    static constexpr int kReSignInAlertTag = 4142352;

    void setMoney(double money) { money_ = money; }
    double money() const { return money_; }
    void setGiftmoney(double gift) { giftmoney_ = gift; }
    double giftmoney() const { return giftmoney_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void clickButton(CheckIvTextButton& row);
    void clickPayFor();
    void payWithZFB();
    void payWithWX();
    void payWithUP();

    // The UnionPay plug-in's outcome: "success", "cancel" or anything else.
    void UPPayPluginResult(const std::string& result) override;
    void didPaySuccessed();
    void didPayFailed();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    // The pass-back texts of the three channels.
    base::Json passBack(bool inFen) const;
    static std::string passBackText(const base::Json& passBack);
    // Yuan as whole fen, rounded to the nearest (halves to even): 50 gives "5000".
    static std::string fenText(double yuan);

    int index = 0;
    base::Json _arrayShow = base::Json::array();
    std::shared_ptr<ui::Label> moneyLbl;
    std::vector<std::shared_ptr<CheckIvTextButton>> rows;
    std::shared_ptr<ui::Button> okButton;

  private:
    void initViews();
    void unionPayTransactionAnswered(const base::Json& answer);
    void unionPayTransactionFailed(const std::string& text);

    // WeChat Pay's outcome, heard only while the screen is shown.
    base::NotificationCenter::Observation paySucceeded_;
    base::NotificationCenter::Observation payFailed_;

    double money_ = 0;
    double giftmoney_ = 0;
};
