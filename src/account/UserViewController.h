#pragma once

#include <memory>

#include "platform/ui/TableView.h"
#include "src/screens/BaseChildViewController.h"

namespace ui {
class Button;
}

// The account page of the signed-in passenger: head row, phone, nickname (opens the nickname
// screen), coupons, balance, and the common addresses, with the log-out button under them. It
// shows the passenger record that the home screen keeps fresh and asks the server for nothing.
class UserViewController : public BaseChildViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
  public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForFooter(ui::TableView&, int section) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

    // Logs out without asking: the sign-in flag, the unfinished order and the stored secrets
    // go, then the navigation returns to the home screen.
    void ZhuXiaoButtonClickAction();

    std::shared_ptr<ui::TableView> _table;
    std::shared_ptr<ui::Button> logoutButton;

  private:
    void initViews();
};
