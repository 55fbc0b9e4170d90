#pragma once

#include <memory>

#include "platform/ui/TableView.h"
#include "src/screens/BaseChildViewController.h"

// The about page: the app's icon and version over two sections of two rows: rating the app in
// the store, feedback, help and contact.
class AboutUsViewController : public BaseChildViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
  public:
    static constexpr const char* kVersionText = "72830打车 v1.05";

    void viewDidLoad() override;

    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  ui::IndexPath indexPath) override;
    double heightForFooter(ui::TableView&, int) override { return 10; }
    std::shared_ptr<ui::View> viewForFooter(ui::TableView& table, int section) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

    std::shared_ptr<ui::TableView> _table;

  private:
    void initViews();
};
