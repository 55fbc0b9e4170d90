#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "src/model/PaymentEntity.h"
#include "src/screens/BaseChildViewController.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class DriverEvaluateCell;

// After a successful payment: the green banner with the amount, the payment lines, the driver
// of the stored order and the rating. "确认评价" sends the rating without waiting for it and
// returns to the home screen; there is no other way back.
class PayFinishViewController : public BaseChildViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
  public:
    static std::shared_ptr<PayFinishViewController> create();

    // Set by the payment page before the push.
    std::vector<PaymentEntity> paymentArray;
    long long payAmount = 0;  // the amount entered on the payment page, fen
    bool isPayCash = false;
    std::string totalMoneyString;  // kept, not shown

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didClickedFinishButtonAction();
    void viewWillDisappear(bool animated) override;

    int numberOfSections(ui::TableView&) override { return 3; }
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::Label> amountLbl;
    std::shared_ptr<DriverEvaluateCell> evaluateCell;
    std::shared_ptr<ui::Button> finishButton;
};
