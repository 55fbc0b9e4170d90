#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "src/ride/HeaderShowAddressViewDelegate.h"
#include "src/ride/MapModelList.h"

// The white strip of one or two rows over the booking maps: the start and, on the
// confirmation screen, the destination of the ride's place list. The owner reloads `table`
// after changing the list.
class HeaderShowAddressView : public ui::View,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "cell";
    static constexpr const char* kWaitingText = "正在获取地址...";

    explicit HeaderShowAddressView(ui::Rect frame = {});
    static std::shared_ptr<HeaderShowAddressView> initWithFrame(ui::Rect frame = {});

    // The ride's place list: index 0 the start, index 1 the destination.
    std::shared_ptr<MapModelList> array = std::make_shared<MapModelList>();
    int num = 1;
    std::shared_ptr<ui::TableView> table;
    std::weak_ptr<HeaderShowAddressViewDelegate> delegate;

    // What row 1 shows of a destination's name: the part after the province.
    static std::string destinationText(const std::string& name);

    int numberOfSections(ui::TableView&) override { return 1; }
    int numberOfRows(ui::TableView&, int section) override { return num; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override { return num == 1 ? 48 : 46; }
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    void buildTable();
};
