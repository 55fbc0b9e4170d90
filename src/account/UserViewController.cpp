/*
 * Shows the signed-in passenger's account in a table that does not scroll, and offers the log-out.
 * Cells read the current user afresh when they are filled, so the reload in viewWillAppear is
 * enough to show values changed on another screen. Section 0 holds the head row and four value
 * rows, and section 1 the row that opens the common addresses. Row numbers carry the meaning, so
 * numberOfRows, cellForRow, heightForRow and didSelectRow must be changed together.
 */
#include "src/account/UserViewController.h"
#include "platform/base/Bind.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "src/account/CommonAddViewController.h"
#include "src/account/UserMesTableViewCell.h"
#include "src/common/Theme.h"
#include "src/model/OrderStateDefault.h"
#include "src/model/ZRLoginDefault.h"
#include "src/screens/NameViewController.h"

namespace {
constexpr const char* kHeadCellId = "UserMesTableViewCell";
// Kept apart from the address row's id, since cells under this one have another style and carry an
// extra line view.
constexpr const char* kValueCellId = "TableViewCell";
constexpr const char* kAddressCellId = "TableViewCell1";
// Finds the line again in a reused cell, so it must differ from the tags of the cell's other
// views.
constexpr int kValueCellLineTag = 5101;
}  // namespace

void UserViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    setTitle("账户信息");
    view()->setBackgroundColor(Theme::backgroundGrey());
    initViews();
}

void UserViewController::initViews() {
    const double W = view()->frame().width();
    const double H = view()->frame().height();
    _table =
        ui::TableView::create({0, 0, W, H}, ui::TableView::Style::Plain, base::sharedFrom(this));
    _table->setBounces(false);
    _table->setScrollEnabled(false);
    _table->setBackgroundColor(ui::Color::clear());
    // The table's own separators are invisible; cellForRow draws the phone row's line itself.
    _table->setSeparatorColor(ui::Color::clear());
    auto footer = ui::View::create({0, 0, W, W});
    footer->setBackgroundColor(Theme::backgroundGrey());
    _table->setTableFooterView(footer);
    view()->addSubview(_table);

    // In a view 667 high the button runs from y 503 to 553. It is added to the view after the
    // table, so it lies on top of it.
    logoutButton = ui::Button::create(ui::Button::Type::Custom, {10, H - 100 - 64, W - 20, 50});
    logoutButton->setBackgroundImage(ui::Image::named("zhuxiao.png"));
    logoutButton->setTitle("注销");
    logoutButton->setTitleColor(ui::Color::white());
    logoutButton->titleLabel()->setFont(ui::Font::system(15));
    logoutButton->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    logoutButton->addTarget(ui::Control::Event::TouchUpInside,
                            base::bindWeak(this, &UserViewController::ZhuXiaoButtonClickAction));
    view()->addSubview(logoutButton);
}

void UserViewController::viewWillAppear(bool animated) {
    BaseChildViewController::viewWillAppear(animated);
    // A nickname saved on the nickname screen shows on return.
    if (_table) _table->reloadData();
}

int UserViewController::numberOfRows(ui::TableView&, int section) {
    // The five are the head, phone, nickname, coupon and balance rows, in that order.
    return section == 0 ? 5 : 1;
}

std::shared_ptr<ui::TableViewCell> UserViewController::cellForRow(ui::TableView& table,
                                                                  ui::IndexPath indexPath) {
    const auto user = ZRLoginDefault::currentUser();
    const std::string name = user ? user->userName.value_or("") : "";
    if (indexPath.section == 1) {
        auto cell = table.reusableCell(kAddressCellId, ui::TableViewCell::Style::Default);
        cell->textLabel()->setText("常用地址");
        cell->setAccessoryType(ui::TableViewCell::Accessory::DisclosureIndicator);
        return cell;
    }
    if (indexPath.row == 0) {
        auto cell = table.reusableCell<UserMesTableViewCell>(kHeadCellId);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        // Replaces the text the cell was built with, even when the name is empty.
        cell->lblName->setText(name);
        return cell;
    }
    auto cell = table.dequeueReusableCell(kValueCellId);
    // Null means no cell was free for reuse. The line is added just here, at creation; added on
    // each use, lines would pile up in reused cells.
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCell::Style::Value1, kValueCellId);
        // The phone row's own line, from the text's left edge to the right edge.
        auto line = ui::View::create();
        line->setTag(kValueCellLineTag);
        line->setBackgroundColor(ui::Color::lightGray());
        cell->addSubview(line);
    }
    if (auto line = cell->viewWithTag(kValueCellLineTag)) {
        // Set on each use, because a reused cell may come from another row where the line was
        // shown or hidden.
        line->setHidden(indexPath.row != 1);
        // 43.5 plus 0.5 ends at 44, the height heightForRow gives this row.
        line->setFrame({15, 43.5, table.frame().width() - 15, 0.5});
    }
    cell->setAccessoryType(indexPath.row == 2 ? ui::TableViewCell::Accessory::DisclosureIndicator
                                              : ui::TableViewCell::Accessory::None);
    switch (indexPath.row) {
        case 1:
            cell->textLabel()->setText("我的手机号");
            cell->detailTextLabel()->setText(user ? user->userPhone.value_or("") : "");
            break;
        case 2:
            cell->textLabel()->setText("我的昵称");
            cell->detailTextLabel()->setText(name);
            break;
        case 3:
            cell->textLabel()->setText("优惠券");
            // Without a user the amount is empty and just the unit shows.
            cell->detailTextLabel()->setText((user ? user->Preferentialvolume.text() : "") + "元");
            break;
        // With the count from numberOfRows this is row 4; a new row needs its own case, or it
        // would show the balance as well.
        default:
            cell->textLabel()->setText("我的余额");
            cell->detailTextLabel()->setText((user ? user->userFreeMoney.text() : "") + "元");
            break;
    }
    return cell;
}

double UserViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
    // The head row's 75 leaves equal room above and below the 35-point avatar: 20 + 35 + 20.
    return indexPath.section == 0 && indexPath.row == 0 ? 75 : 44;
}

double UserViewController::heightForFooter(ui::TableView&, int section) {
    return section == 0 ? 30 : 0;
}

void UserViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRow(indexPath, true);
    auto nav = navigationController();
    if (!nav) return;
    // The other rows of section 0 lead nowhere; a tap on them is just deselected.
    if (indexPath.section == 0 && indexPath.row == 2) {
        auto name = std::make_shared<NameViewController>();
        name->entity = ZRLoginDefault::currentUser();
        nav->pushViewController(name, true);
    } else if (indexPath.section == 1) {
        nav->pushViewController(std::make_shared<CommonAddViewController>(), true);
    }
}

// The user's actions ------------------------------------------------------------------------------

void UserViewController::ZhuXiaoButtonClickAction() {
    // The signed-in state, the order and the stored secrets are dealt with before the screen is
    // left, so the root screen comes back after the log-out calls have been made. Without a
    // navigation controller the log-out still happens.
    ZRLoginDefault::changeLoingState(false);
    OrderStateDefault::userLogoutAndRemoveOrder();
    // The login token and the SMS code are secrets: they do not stay behind a log-out.
    ZRLoginDefault::removeStoredSecrets();
    if (auto nav = navigationController()) nav->popToRootViewController(true);
}
