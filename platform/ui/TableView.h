#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

class TableView;

struct IndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) = 0;
    virtual std::string titleForHeader(TableView&, int section) { return {}; }
    virtual std::string titleForFooter(TableView&, int section) { return {}; }
};

// Heights below 0 mean "not given": the table's own default is used.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    virtual double heightForRow(TableView&, IndexPath) { return -1; }
    virtual double heightForHeader(TableView&, int section) { return -1; }
    virtual double heightForFooter(TableView&, int section) { return -1; }
    virtual std::shared_ptr<View> viewForHeader(TableView&, int section) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView&, int section) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    virtual void didSelectRow(TableView&, IndexPath) {}
    virtual void didDeselectRow(TableView&, IndexPath) {}
};

// A scrolling list of rows in sections, plain or grouped. Only the rows in view have cells;
// cells that leave the view go to a pool by reuse identifier and come back through
// dequeueReusableCell(). reloadData() asks the data source again for everything.
class TableView : public ScrollView {
  public:
    enum class Style { Plain, Grouped };
    enum class SeparatorStyle { None, SingleLine };

    TableView(Rect frame, Style style);
    static std::shared_ptr<TableView> create(Rect frame, Style style = Style::Plain) {
        return std::make_shared<TableView>(frame, style);
    }
    // A table that `owner` fills and answers for: its data source and its delegate.
    template <class Owner>
    static std::shared_ptr<TableView> create(Rect frame, Style style,
                                             const std::shared_ptr<Owner>& owner) {
        auto table = create(frame, style);
        table->setDataSource(owner);
        table->setTableDelegate(owner);
        return table;
    }
    const char* kind() const override { return "TableView"; }
    Style style() const { return style_; }

    std::weak_ptr<TableViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<TableViewDataSource> d);
    std::weak_ptr<TableViewDelegate> tableDelegate() const { return delegate_; }
    // Also the scroll delegate.
    void setTableDelegate(std::weak_ptr<TableViewDelegate> d);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; }
    double sectionHeaderHeight() const { return headerHeight_; }
    void setSectionHeaderHeight(double h) { headerHeight_ = h; }
    double sectionFooterHeight() const { return footerHeight_; }
    void setSectionFooterHeight(double h) { footerHeight_ = h; }
    SeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(SeparatorStyle s);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& c) { separatorColor_ = c; }
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& e) { separatorInset_ = e; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    std::shared_ptr<View> tableHeaderView() const { return headerView_; }
    void setTableHeaderView(std::shared_ptr<View> v);
    std::shared_ptr<View> tableFooterView() const { return footerView_; }
    void setTableFooterView(std::shared_ptr<View> v);

    void reloadData();
    void reloadRows(const std::vector<IndexPath>& rows, bool animated = false);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // The reusable cell of `identifier`, else a new plain cell of `style`.
    std::shared_ptr<TableViewCell> reusableCell(const std::string& identifier,
                                                TableViewCell::Style style) {
        if (auto cell = dequeueReusableCell(identifier)) return cell;
        return TableViewCell::create(style, identifier);
    }
    // The reusable Cell of `identifier`, else a new one from Cell::create(identifier).
    template <class Cell>
    std::shared_ptr<Cell> reusableCell(const std::string& identifier) {
        if (auto cell = std::dynamic_pointer_cast<Cell>(dequeueReusableCell(identifier)))
            return cell;
        return Cell::create(identifier);
    }

    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfRows(int section) const;
    Rect rectForRow(IndexPath ip) const;
    // The cell shown for a row (null when the row is out of view).
    std::shared_ptr<TableViewCell> cellForRow(IndexPath ip) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::shared_ptr<View> headerViewForSection(int section) const;
    void scrollToRow(IndexPath ip, bool animated);

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRow(IndexPath ip, bool animated);
    void deselectRow(IndexPath ip, bool animated);

    void layoutSubviews() override;

  protected:
    void didScroll() override;

  private:
    friend class TableViewCell;
    struct Section {
        double headerY = 0, headerHeight = 0;
        double footerY = 0, footerHeight = 0;
        std::vector<double> rowY, rowHeight;
        std::shared_ptr<View> header, footer;
    };
    void computeGeometry();
    // Places the rows again after a change of their heights or of the table's width.
    void placeShownRows();
    void tile();
    void recycle(const IndexPath& ip);
    void cellTapped(TableViewCell& cell);

    Style style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    double headerHeight_ = 22;
    double footerHeight_ = 22;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
    Color separatorColor_ = Color::gray(0.78);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    bool allowsSelection_ = true;
    std::shared_ptr<View> headerView_, footerView_;
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::optional<IndexPath> selected_;
    bool loaded_ = false;
    // The width the rows were placed across.
    double placedWidth_ = 0;
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace ui
