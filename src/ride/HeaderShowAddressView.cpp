/*
 * Shows a short place list in a fixed table that uses this view as both its data source and its
 * delegate. The row count comes from num, not from the list's length, so cellForRow checks each
 * index before reading the list. Taps go on to the view's own delegate as a row number.
 */
#include "src/ride/HeaderShowAddressView.h"

#include "platform/base/Bind.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/Label.h"
#include "src/ride/LeftTableViewCell.h"

HeaderShowAddressView::HeaderShowAddressView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<HeaderShowAddressView> HeaderShowAddressView::initWithFrame(ui::Rect frame) {
    auto header = std::make_shared<HeaderShowAddressView>(frame);
    // Runs after make_shared because buildTable calls sharedFrom(this), which needs an owning
    // shared_ptr that does not exist yet inside the constructor.
    header->buildTable();
    return header;
}

void HeaderShowAddressView::buildTable() {
    table = ui::TableView::create(bounds());
    auto self = base::sharedFrom(this);
    // Weak, because this view owns the table and a strong reference back would keep both alive.
    table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    table->setBounces(false);
    table->setScrollEnabled(false);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    addSubview(table);
    table->makeConstraints([](ui::ConstraintMaker& make) { make.edges().equalToSuperview(); });
}

std::string HeaderShowAddressView::destinationText(const std::string& name) {
    for (const std::string mark : {"省", "自治区"}) {
        const auto at = name.find(mark);
        // find gives a byte offset, so the mark's byte length is added: "广东省深圳市" becomes "深圳市". A
        // name without either mark comes back whole.
        if (at != std::string::npos) return name.substr(at + mark.size());
    }
    return name;
}

std::shared_ptr<ui::TableViewCell> HeaderShowAddressView::cellForRow(ui::TableView& tableView,
                                                                     ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<LeftTableViewCell>(
        tableView.dequeueReusableCell(kCellIdentifier));
    if (!cell) cell = LeftTableViewCell::create(kCellIdentifier);
    cell->imgView->setImage(ui::Image::named("start_address_icon"));
    cell->imgView->setContentMode(ui::ContentMode::ScaleAspectFit);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // num may exceed the list's length, and an entry may be null; such a row's label is not set
    // here.
    if (array && row < array->size() && (*array)[row]) {
        const MapModel& place = *(*array)[row];
        cell->lbl->setText(row == 0 ? place.mName : destinationText(place.mName));
    }
    cell->textLabel()->setFont(ui::Font::system(17));
    return cell;
}

void HeaderShowAddressView::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, true);
    if (auto d = delegate.lock()) d->clickHeaderShowAddressViewCell(indexPath.row);
}
