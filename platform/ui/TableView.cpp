/*
 * Places rows in two stages: computeGeometry() asks the data source and delegate for counts and
 * heights and stores each row's position in sections_, then tile() compares those positions with
 * bounds() and fetches cells for the rows in view. The first layout runs both through
 * reloadData(), scrolling runs tile() alone, and a changed width goes through placeShownRows().
 * visible_ holds the cells on screen by index path, pool_ the ones waiting for reuse. Row queries
 * answer from sections_, so they reflect the last geometry pass and not later changes in the data
 * source.
 */
#include "platform/ui/TableView.h"

#include <algorithm>

namespace ui {

TableView::TableView(Rect frame, Style style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == Style::Grouped ? Color::gray(0.94) : Color::white());
    setPagingEnabled(false);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> d) {
    dataSource_ = std::move(d);
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setTableDelegate(std::weak_ptr<TableViewDelegate> d) {
    delegate_ = d;
    setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
    // Heights and section views come from the delegate, so the next layout pass has to load
    // everything again.
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(SeparatorStyle s) {
    separatorStyle_ = s;
    // Cells read the style from the table in their own layoutSubviews(), so the shown ones need a
    // new layout pass.
    for (const auto& [ip, cell] : visible_) cell->setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
    if (headerView_) headerView_->removeFromSuperview();
    headerView_ = std::move(v);
    if (headerView_) addSubview(headerView_);
    // A header of another height shifts every row, so the geometry is rebuilt; the reload also
    // drops the selection. Before the first load nothing is needed, as that load reads headerView_
    // itself.
    if (loaded_) reloadData();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (footerView_) footerView_->removeFromSuperview();
    footerView_ = std::move(v);
    if (footerView_) addSubview(footerView_);
    if (loaded_) reloadData();
}

int TableView::numberOfRows(int section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<int>(sections_[static_cast<std::size_t>(section)].rowY.size());
}

// Stacks everything from top to bottom with y as the running edge. With default heights, a plain
// section with a title and two rows has its header at 0, its rows at 22 and 66 and, lacking a
// footer view, ends at 110, where the next section starts. Cells are not moved here: callers
// recycle them beforehand or reposition them afterwards.
void TableView::computeGeometry() {
    // Clearing sections_ drops the table's pointers to these views, so they must leave the view
    // tree first or they would stay beside their replacements.
    for (auto& s : sections_) {
        if (s.header) s.header->removeFromSuperview();
        if (s.footer) s.footer->removeFromSuperview();
    }
    sections_.clear();
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    const double width = frame().width();
    placedWidth_ = width;
    double y = 0;
    if (headerView_) {
        headerView_->setFrame({0, 0, width, headerView_->frame().height()});
        y += headerView_->frame().height();
    }
    const int count = ds ? std::max(0, ds->numberOfSections(*this)) : 0;
    for (int s = 0; s < count; ++s) {
        Section sec;
        sec.header = d ? d->viewForHeader(*this, s) : nullptr;
        const std::string title = ds->titleForHeader(*this, s);
        if (!sec.header && !title.empty()) {
            auto label = Label::create();
            label->setText(title);
            label->setFont(Font::system(14));
            label->setTextColor(Color::gray(0.43));
            sec.header = label;
        }
        double hh = d ? d->heightForHeader(*this, s) : -1;
        // Grouped sections keep the default gap even without a header view, while plain ones
        // collapse to 0. A height of 0 from the delegate is kept, since only negative values mean
        // "not given".
        if (hh < 0) hh = (sec.header || style_ == Style::Grouped) ? headerHeight_ : 0;
        sec.headerY = y;
        sec.headerHeight = hh;
        y += hh;
        const int rows = std::max(0, ds->numberOfRows(*this, s));
        for (int r = 0; r < rows; ++r) {
            double rh = d ? d->heightForRow(*this, {s, r}) : -1;
            if (rh < 0) rh = rowHeight_;
            sec.rowY.push_back(y);
            sec.rowHeight.push_back(rh);
            y += rh;
        }
        sec.footer = d ? d->viewForFooter(*this, s) : nullptr;
        double fh = d ? d->heightForFooter(*this, s) : -1;
        if (fh < 0) fh = (sec.footer || style_ == Style::Grouped) ? footerHeight_ : 0;
        sec.footerY = y;
        sec.footerHeight = fh;
        y += fh;
        if (sec.header) {
            sec.header->setFrame({0, sec.headerY, width, hh});
            addSubview(sec.header);
        }
        if (sec.footer) {
            sec.footer->setFrame({0, sec.footerY, width, fh});
            addSubview(sec.footer);
        }
        sections_.push_back(std::move(sec));
    }
    if (footerView_) {
        footerView_->setFrame({0, y, width, footerView_->frame().height()});
        y += footerView_->frame().height();
    }
    setContentSize({width, y});
}

// Erases from visible_, so callers gather the paths first instead of calling this while iterating
// over the map. A cell with an empty reuse identifier is not pooled, as no later request could be
// matched to its kind.
void TableView::recycle(const IndexPath& ip) {
    auto it = visible_.find(ip);
    if (it == visible_.end()) return;
    auto cell = it->second;
    visible_.erase(it);
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->setSelected(false);
    cell->setHighlighted(false);
    cell->prepareForReuse();
    return cell;
}

void TableView::reloadData() {
    // Set before the data source is asked, so that a scrollToRow() or reloadRows() call made from
    // one of its callbacks does not start another full reload.
    loaded_ = true;
    std::vector<IndexPath> shown;
    for (const auto& [ip, cell] : visible_) shown.push_back(ip);
    for (const auto& ip : shown) recycle(ip);
    selected_.reset();
    computeGeometry();
    // The new content may be shorter than the old, so the offset is clamped against the new
    // content size before tile() picks the rows in view.
    setContentOffset(clamp(contentOffset()));
    tile();
}

// Recycling the given rows leaves gaps in visible_, which tile() fills by asking the data source
// again. Heights are recomputed for all rows, and unlike reloadData() this keeps the selection.
void TableView::reloadRows(const std::vector<IndexPath>& rows, bool) {
    if (!loaded_) return reloadData();
    for (const auto& ip : rows) recycle(ip);
    placeShownRows();
}

void TableView::placeShownRows() {
    std::vector<IndexPath> shown;
    for (const auto& [ip, cell] : visible_) shown.push_back(ip);
    computeGeometry();
    for (const auto& ip : shown)
        if (ip.section < numberOfSections() && ip.row < numberOfRows(ip.section)) {
            visible_[ip]->setFrame(rectForRow(ip));
        } else {
            // The row no longer exists after the new counts, so its cell has no place to go.
            recycle(ip);
        }
    tile();
}

Rect TableView::rectForRow(IndexPath ip) const {
    if (ip.section < 0 || ip.section >= numberOfSections() || ip.row < 0 ||
        ip.row >= numberOfRows(ip.section))
        return {};
    const auto& s = sections_[static_cast<std::size_t>(ip.section)];
    return {0, s.rowY[static_cast<std::size_t>(ip.row)], frame().width(),
            s.rowHeight[static_cast<std::size_t>(ip.row)]};
}

void TableView::tile() {
    auto ds = dataSource_.lock();
    if (!ds) return;
    const Rect visibleRect = bounds();
    // Cells that left the view go back to the pool.
    std::vector<IndexPath> gone;
    for (const auto& [ip, cell] : visible_)
        if (!rectForRow(ip).intersects(visibleRect)) gone.push_back(ip);
    for (const auto& ip : gone) recycle(ip);
    auto d = delegate_.lock();
    for (int s = 0; s < numberOfSections(); ++s) {
        for (int r = 0; r < numberOfRows(s); ++r) {
            const IndexPath ip{s, r};
            const Rect rect = rectForRow(ip);
            // Rows are stored in rising y order, so the first one at or below the bottom edge ends
            // the search in this section.
            if (rect.minY() >= visibleRect.maxY()) break;
            if (!rect.intersects(visibleRect) || visible_.count(ip)) continue;
            auto cell = ds->cellForRow(*this, ip);
            // A row without a cell stays blank and is asked for again at the next tile().
            if (!cell) continue;
            // The cell reaches the table through this weak pointer for separator settings and
            // taps. shared_from_this() requires the table to be owned by a shared_ptr, as create()
            // makes it.
            cell->table_ = std::static_pointer_cast<TableView>(shared_from_this());
            cell->setFrame(rect);
            // The selection lives in selected_ and not in the cell, so a selected row that scrolls
            // out and back is marked again.
            cell->setSelected(selected_ == ip);
            visible_[ip] = cell;
            // Index 0 puts cells beneath the header and footer views.
            insertSubview(cell, 0);
            if (d) d->willDisplayCell(*this, *cell, ip);
        }
    }
}

std::shared_ptr<TableViewCell> TableView::cellForRow(IndexPath ip) const {
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [ip, c] : visible_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (const auto& [ip, c] : visible_) out.push_back(c);
    return out;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return nullptr;
    return sections_[static_cast<std::size_t>(section)].header;
}

// Scrolls only as far as needed to show the row. In a table 400 high at offset 100, a row from 480
// to 524 moves the offset to 124; a row already in view leaves it unchanged.
void TableView::scrollToRow(IndexPath ip, bool animated) {
    if (!loaded_) reloadData();
    const Rect r = rectForRow(ip);
    if (r.isEmpty()) return;
    Point offset = contentOffset();
    if (r.minY() < offset.y) offset.y = r.minY();
    if (r.maxY() > offset.y + frame().height()) offset.y = r.maxY() - frame().height();
    setContentOffset(clamp(offset), animated);
}

// Works for rows out of view too: the path is remembered and tile() marks the cell when it
// appears. The delegate is not told; only cellTapped() reports selection changes.
void TableView::selectRow(IndexPath ip, bool) {
    if (selected_ && *selected_ != ip)
        if (auto old = cellForRow(*selected_)) old->setSelected(false);
    selected_ = ip;
    if (auto cell = cellForRow(ip)) cell->setSelected(true);
}

void TableView::deselectRow(IndexPath ip, bool animated) {
    if (auto cell = cellForRow(ip)) cell->setSelected(false, animated);
    if (selected_ == ip) selected_.reset();
}

void TableView::cellTapped(TableViewCell& cell) {
    if (!allowsSelection_) return;
    auto ip = indexPathForCell(cell);
    if (!ip) return;
    // Delegate callbacks may release the last outside reference to the table, so this one keeps it
    // alive until the method returns.
    auto keep = weak_from_this().lock();
    auto d = delegate_.lock();
    if (selected_ && *selected_ != *ip) {
        const IndexPath old = *selected_;
        deselectRow(old, false);
        if (d) d->didDeselectRow(*this, old);
    }
    // State changes before the delegate hears of it, and the old row is reported before the new
    // one. Tapping the row already selected skips the deselection but reports didSelectRow again.
    selectRow(*ip, false);
    if (d) d->didSelectRow(*this, *ip);
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (!loaded_) {
        reloadData();
    } else if (frame().width() != placedWidth_) {
        // Rows loaded before the table took its width (a reload ahead of the first layout
        // pass) stretch across it now.
        placeShownRows();
    } else {
        tile();
    }
}

void TableView::didScroll() {
    ScrollView::didScroll();
    // Before the first load there is no geometry to tile from.
    if (loaded_) tile();
}

}  // namespace ui
