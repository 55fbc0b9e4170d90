#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "src/ride/CommonAddressSelectView.h"
#include "src/ride/MapMananger.h"
#include "src/ride/MapModelList.h"
#include "src/ride/NowtakeataxiViewControllerDelegate.h"
#include "src/screens/BaseChildViewController.h"

// The place search page: a search field in the bar, the passenger's three stored addresses
// under it and the places found for the typed text in the passenger's city. The chosen place
// becomes the start (carAddressType 1000) or the destination (2000) in the opener's own place
// list; then the page returns (shoulPop) or opens the order confirmation.
class NowtakeataxiViewController : public BaseChildViewController,
                                   public ui::TextFieldDelegate,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public CommonAddressSelectViewDelegate {
  public:
    static constexpr int kChooseStart = 1000;
    static constexpr int kChooseDestination = 2000;
    static constexpr const char* kCellIdentifier = "CellIndentifier";
    static constexpr const char* kNoResult = "搜索无结果";

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // What the opener sets before the push.
    int carType = 0;
    int carAddressType = 0;
    bool shoulPop = false;
    std::optional<std::string> userCity;
    std::shared_ptr<MapModelList> headerArray = std::make_shared<MapModelList>();
    std::weak_ptr<NowtakeataxiViewControllerDelegate> delegate;

    // Searching.
    void textFieldChange();
    void textFieldDidEndEditing(ui::TextField& field) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void initSearchAPI();
    void POIKeywordsSearchResult(const MapModelList& places);

    // The list.
    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(_arrayShow.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override { return 58; }
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

    // Choosing.
    void commonAddressSelectViewDidSelectedAddress(CommonAddressSelectView& view,
                                                   const std::shared_ptr<MapModel>& place) override;
    void didSelectedAddress(const std::shared_ptr<MapModel>& place);

    std::shared_ptr<ui::TextField> searchTextField;
    std::shared_ptr<CommonAddressSelectView> addressSelectView() const {
        return _addressSelectView;
    }
    std::shared_ptr<ui::TableView> table() const { return _table; }
    const MapModelList& arrayShow() const { return _arrayShow; }
    std::shared_ptr<MapMananger> mapManager() const { return _mapManager; }

  private:
    void initNavViews();
    void initAddressSelectView();
    void initTable();

    std::string lefttfImage;
    double height = 0;
    std::shared_ptr<CommonAddressSelectView> _addressSelectView;
    std::shared_ptr<ui::TableView> _table;
    std::string searchText;
    MapModelList _arrayShow;
    std::shared_ptr<MapMananger> _mapManager;
};
