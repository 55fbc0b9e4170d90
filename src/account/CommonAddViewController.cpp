/*
 * Shows three fixed rows, each tied to one address field of the current user's record, and opens
 * the address setter for the tapped one. A cell shows the stored address or, when none counts as
 * set, an invitation to add it. Nothing is cached here: each appearance reloads the table, and
 * each cell asks for the current user again.
 */
#include "src/account/CommonAddViewController.h"
#include "platform/base/Bind.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "src/account/CommonAddTableViewCell.h"
#include "src/account/SheZhiAddressViewController.h"
#include "src/common/Theme.h"
#include "src/model/ZRLoginDefault.h"

namespace {

constexpr const char* kAddressCellId = "CommonAddressTableViewCell";

struct Row {
    const char* icon;
    // A pointer to member, so one piece of cell code can read a different field of the record for
    // each row.
    std::optional<std::string> ZRLoginEntity::*address;
    const char* invitation;
};
// The order is significant: didSelectRow() passes the row number to the setter as its type. The
// count must agree with numberOfRows() and the bound in cellForRow().
const Row kRows[] = {
    {"house.png", &ZRLoginEntity::homeAddress, "添加家庭地址"},
    {"work.png", &ZRLoginEntity::workAddredd, "添加工作地址"},
    {"common.png", &ZRLoginEntity::commomAddress, "添加常用地址"},
};

}  // namespace

bool CommonAddViewController::isAddressSet(const std::optional<std::string>& address) {
    // Presence is checked first because the later tests dereference the optional. No value, an
    // empty string and the marker text all give false.
    return address && !address->empty() && *address != kUnsetAddress;
}

void CommonAddViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    setTitle("一键打车");
    view()->setBackgroundColor(Theme::backgroundGrey());
    initViews();
}

void CommonAddViewController::initViews() {
    const double W = view()->frame().width();
    auto self = base::sharedFrom(this);
    // The height of 132 is three rows of 44, which lets scrolling be turned off without hiding a
    // row.
    _table = ui::TableView::create({0, 15, W, 132}, ui::TableView::Style::Plain);
    _table->setContentOffset({0, -64});
    _table->setTableDelegate(self);
    _table->setDataSource(self);
    _table->setBounces(false);
    _table->setScrollEnabled(false);
    _table->setBackgroundColor(ui::Color::clear());
    view()->addSubview(_table);
}

void CommonAddViewController::viewWillAppear(bool animated) {
    BaseChildViewController::viewWillAppear(animated);
    // An address saved in the setter shows on return.
    if (_table) _table->reloadData();
}

std::shared_ptr<ui::TableViewCell> CommonAddViewController::cellForRow(ui::TableView& table,
                                                                       ui::IndexPath indexPath) {
    auto cell = table.reusableCell<CommonAddTableViewCell>(kAddressCellId);
    cell->setAccessoryType(ui::TableViewCell::Accessory::DisclosureIndicator);
    // An index outside 0 to 2 falls back to the last entry instead of reading past the array.
    const Row& row = kRows[indexPath.row >= 0 && indexPath.row < 3 ? indexPath.row : 2];
    cell->imgView->setImage(ui::Image::named(row.icon));
    const auto user = ZRLoginDefault::currentUser();
    // With no current user the address is empty, so the row shows its invitation. The member
    // pointer is applied to the record itself, hence the parentheses around the dereference.
    const auto address = user ? (*user).*row.address : std::nullopt;
    cell->lbl->setText(isAddressSet(address) ? *address : row.invitation);
    return cell;
}

void CommonAddViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRow(indexPath, true);
    auto setter = std::make_shared<SheZhiAddressViewController>();
    // The kind is set before the push, so the setter already knows which address it edits when its
    // view loads.
    setter->type = indexPath.row;
    if (auto nav = navigationController()) nav->pushViewController(setter, true);
}
