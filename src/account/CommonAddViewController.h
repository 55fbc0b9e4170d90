#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/TableView.h"
#include "src/screens/BaseChildViewController.h"

// The passenger's three common addresses (home, work, common), each opening the address setter
// for its kind. The list reads the passenger record afresh every time it is shown.
class CommonAddViewController : public BaseChildViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
  public:
    // The server's marker of an address that was never set.
    static constexpr const char* kUnsetAddress = "72830";
    // Present, not empty and not the unset marker.
    static bool isAddressSet(const std::optional<std::string>& address);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRows(ui::TableView&, int) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override { return 44; }
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

    std::shared_ptr<ui::TableView> _table;

  private:
    void initViews();
};
