#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "src/model/MapModel.h"
#include "src/ride/MapModelList.h"
#include "src/screens/BaseChildViewController.h"

class MapMananger;
namespace ui {
class Label;
}

// Sets one of the passenger's common addresses: a keyword search in the passenger's city from
// a field in the navigation bar, and a tap on a found place saves it on the server as the
// home (type 0), work (1) or common (any other) address. Once the server has it, the passenger
// record in memory takes it and the page closes.
class SheZhiAddressViewController : public BaseChildViewController,
                                    public ui::TextFieldDelegate,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::AlertViewDelegate {
  public:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // The search field.
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldChange(ui::TextField& field);
    void textFieldDidEndEditing(ui::TextField& field) override;
    void clickRightNavButton();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    void initSearchAPI(const std::string& text);
    void POIKeywordsSearchResult(const std::shared_ptr<MapModelList>& places);

    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

    // Saves the chosen place; the address is not used (the request layer builds its own).
    void netRequest(const std::string& url, const base::Json& params);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    // The kind of address: 0 home, 1 work, any other the common one.
    int type = 0;

    std::shared_ptr<ui::View> bgView;
    std::shared_ptr<ui::TextField> searchTextField;
    std::shared_ptr<ui::Label> lbl;
    std::shared_ptr<ui::View> vLine;
    std::shared_ptr<ui::TableView> _table;
    std::vector<std::shared_ptr<MapModel>> arrayShow;
    std::string searchText;
    std::optional<std::string> currentCity;
    std::shared_ptr<MapMananger> _mapManager;

  private:
    void initNavViews();
    void initViews();
    void saved(const base::Json& params);
    void saveFailed(const std::string& text);
};
