#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/ui/TableView.h"

class LeftView;

// The host of the side menu (the home screen).
class LeftViewDelegate {
  public:
    virtual ~LeftViewDelegate() = default;
    // A row was tapped: 0 the passenger's head row, 1 to 6 the pages.
    virtual void ClickTableViewCellAction(int row) = 0;
    // The dimmed strip was tapped or swiped to the left: close the menu.
    virtual void tapView() = 0;
    virtual void leftViewDidTapBannerLink(LeftView& leftView, const std::string& link) = 0;
};

// The side menu: a full-screen view with the menu's table (the passenger's head row and six
// rows leading to the pages) and a dimmed strip on the right that closes it. It knows nothing
// of the pages: it reports the tapped row to its delegate. When made it asks the server for the
// banner list and keeps it.
class LeftView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    explicit LeftView(ui::Rect frame);
    // The host passes (-W, 0, W, H) and slides the menu to (0, 0, W, H) to show it.
    static std::shared_ptr<LeftView> create(ui::Rect frame);

    std::weak_ptr<LeftViewDelegate> delegate;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::View> tapBackView;

    int numberOfSections(ui::TableView&) override { return 1; }
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

    void tapView();
    void swipeView();
    void netRequest(const std::string& url, const base::Json& params);

    // The six page rows {"image", "title"}, the last banner list and the banners' links.
    const base::Json& rows() const { return _array; }
    const base::Json& banners() const { return arrayImage; }
    const std::vector<std::string>& bannerLinks() const { return arrayLink; }
    double removeX() const { return remove_x; }

  private:
    void initViews();
    void bannersArrived(const base::Json& answer);

    base::Json _array = base::Json::array();
    base::Json arrayImage = base::Json::array();
    std::vector<std::string> arrayLink;
    double remove_x = 0;
};
