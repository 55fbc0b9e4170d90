#pragma once

#include <memory>

#include "platform/ui/TableView.h"
#include "src/screens/BaseChildViewController.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// The top-up result: "充值成功" with the amount, how it was paid, the gift, and a button back to
// the home screen. There is no way back to the payment.
class RechargeFinishViewController : public BaseChildViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
  public:
    void setMehtod(int method) { mehtod = method; }
    void setTotalMoney(double yuan) { totalMoney = yuan; }
    void setGiftMoney(double yuan) { giftMoney = yuan; }

    void viewDidLoad() override;

    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override { return 90; }
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
    // "返回首页": back to the home screen at the root.
    void finishButtonClicked();

    int mehtod = 0;
    double totalMoney = 0;
    double giftMoney = 0;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::Label> amountLbl;
    std::shared_ptr<ui::Button> finishButton;
};
