/*
 * Builds the page shown after a payment from values the payment page fills in beforehand, plus the
 * driver read from the stored order. The table has three sections of one row each: payment lines,
 * driver card and rating. viewDidLoad fixes the banner text, so the public fields have to be set
 * before the view loads. The rating cell is held in a member because the button handler reads the
 * level and the text from it. The navigation bar is hidden on appearing and brought back on
 * disappearing.
 */
#include "src/payment/PayFinishViewController.h"

#include "platform/base/Bind.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "src/common/ImageWithColor.h"
#include "src/common/SafeReaders.h"
#include "src/common/Theme.h"
#include "src/model/DriverHasSingleEntity.h"
#include "src/model/OrderStateDefault.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/HTTPRequestManager.h"
#include "src/payment/MoneyText.h"
#include "src/payment/PaymentMethodCell.h"
#include "src/trip/DriverEvaluateCell.h"
#include "src/trip/WaitingOnTheTrainTableViewCell.h"

namespace {
// Each cell class has its own identifier, so a dequeued cell is of the class that cellForRow casts
// to.
constexpr const char* kPayInfoCell = "PayInfoCell";
constexpr const char* kDriverInfoCell = "DriverInfoCell";
constexpr const char* kEvaluateCell = "DriverEvaluateCell";
}  // namespace

// The page has to be owned by a shared_ptr, because viewDidLoad passes base::sharedFrom(this) to
// the table.
std::shared_ptr<PayFinishViewController> PayFinishViewController::create() {
    return std::make_shared<PayFinishViewController>();
}

// Set-up -----------------------------------------------------------------------------------------

void PayFinishViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    setLogPageViewName("支付完成页面");
    setTitle("72830打车");
    const double W = view()->bounds().width();
    const double H = view()->bounds().height();

    table = ui::TableView::create({0, 0, W, H});
    table->setScrollEnabled(false);
    table->setSeparatorColor(ui::Color::clear());
    table->setDataSource(base::sharedFrom(this));
    table->setTableDelegate(base::sharedFrom(this));
    view()->addSubview(table);

    auto header = ui::View::create({0, 0, W, 130});
    header->setBackgroundColor(Theme::green());
    auto title = ui::Label::create({0, 40, W, 40});
    title->setText("支付成功!");
    title->setTextColor(ui::Color::white());
    title->setFont(ui::Font::boldSystem(28));
    title->setTextAlignment(ui::TextAlignment::Center);
    header->addSubview(title);
    // Centred 25 below the title's centre.
    amountLbl = ui::Label::create({0, title->frame().midY() + 25 - 10, W, 20});
    amountLbl->setTextColor(ui::Color::white());
    amountLbl->setFont(ui::Font::system(12));
    amountLbl->setTextAlignment(ui::TextAlignment::Center);
    amountLbl->setText(isPayCash ? "现金支付" : "支付总金额为" + MoneyText::yuan(payAmount) + "元");
    header->addSubview(amountLbl);
    table->setTableHeaderView(header);

    auto footer = ui::View::create({0, 0, W, 100});
    finishButton = ui::Button::create(ui::Button::Type::Custom, {20, 30, W - 40, 40});
    finishButton->layer().cornerRadius = 3;
    finishButton->setClipsToBounds(true);
    finishButton->setBackgroundImage(imageWithColor(Theme::green()));
    finishButton->setTitle("确认评价");
    finishButton->addTarget(ui::Control::Event::TouchUpInside, this,
                            &PayFinishViewController::didClickedFinishButtonAction);
    footer->addSubview(finishButton);
    table->setTableFooterView(footer);
}

// Appearing --------------------------------------------------------------------------------------

void PayFinishViewController::viewWillAppear(bool animated) {
    BaseChildViewController::viewWillAppear(animated);
    // Hidden here and not in viewDidLoad, so that it pairs with viewWillDisappear each time the
    // page comes and goes.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, animated);
}

// The table --------------------------------------------------------------------------------------

std::shared_ptr<ui::TableViewCell> PayFinishViewController::cellForRow(ui::TableView& tableView,
                                                                       ui::IndexPath indexPath) {
    std::shared_ptr<ui::TableViewCell> cell;
    if (indexPath.section == 0) {
        auto lines = std::dynamic_pointer_cast<PaymentMethodCell>(
            tableView.dequeueReusableCell(kPayInfoCell));
        // The pool may have no cell yet, or the cast may fail; either way a new one is made.
        if (!lines) lines = PaymentMethodCell::create(kPayInfoCell);
        lines->setPaymentArray(paymentArray);
        cell = lines;
    } else if (indexPath.section == 1) {
        auto card = std::dynamic_pointer_cast<WaitingOnTheTrainTableViewCell>(
            tableView.dequeueReusableCell(kDriverInfoCell));
        if (!card) card = WaitingOnTheTrainTableViewCell::create(kDriverInfoCell);
        const base::Json order = OrderStateDefault::currentUserOrder();
        // A driver that is missing or no object is replaced by an empty object, so the card is
        // still built and the entity reader gets an object.
        const base::Json* driver = jsonValue(order, "driver");
        card->setDriver(DriverHasSingleEntity::transfromToEntityWithDictionary(
            driver && driver->is_object() ? *driver : base::Json::object()));
        card->setShouldHideSeparatorLine(true);
        cell = card;
    } else {
        // This cell is made once and kept instead of dequeued. A reload therefore shows the same
        // cell again, and what the passenger has entered stays where didClickedFinishButtonAction
        // looks for it.
        if (!evaluateCell) evaluateCell = DriverEvaluateCell::create(kEvaluateCell);
        cell = evaluateCell;
    }
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    return cell;
}

// The section numbers have to stay in step with cellForRow: 0 is the payment lines, 1 the driver
// card, the rest the rating.
double PayFinishViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
    switch (indexPath.section) {
        case 0:
            return 42;
        case 1:
            return 88;
        default:
            return DriverEvaluateCell::kRowHeight;
    }
}

void PayFinishViewController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, true);
}

// The user's actions -----------------------------------------------------------------------------

// The rating goes out without waiting: the passenger is already back home when it answers.
void PayFinishViewController::didClickedFinishButtonAction() {
    auto user = ZRLoginDefault::currentUser();
    base::Json fields = base::Json::object();
    // Without a signed-in user the rating still goes out, with an empty id.
    fields["id"] = user ? user->userId.json() : base::Json("");
    // The cell exists once the table has asked for its row; until then a level of 5 and an empty
    // text are sent.
    fields["level"] = evaluateCell ? evaluateCell->rateLevel() : 5;
    fields["more"] = evaluateCell ? evaluateCell->evaluateString() : std::string();
    // Both outcomes are ignored, so a rating that fails is neither reported nor sent again.
    HTTPRequestManager::sharedHTTPRequestManager().postDriverEvaluateWithParams(
        fields, [](const Answer&) {}, [](const Answer&) {});
    if (auto nav = navigationController()) nav->popToRootViewController(true);
}

// Disappearing -----------------------------------------------------------------------------------

void PayFinishViewController::viewWillDisappear(bool animated) {
    BaseChildViewController::viewWillDisappear(animated);
    // The bar's state belongs to the navigation controller, so without this the page returned to
    // would have no bar.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}
