/*
 * Shows the result of a successful top-up as a table that does not scroll: a header with the
 * success mark and amount, one row with the payment details, and a footer with the button back
 * home. The caller sets the method, total and gift first and pushes the screen afterwards.
 * viewDidLoad reads the total once for the header, while cellForRow reads all three values
 * whenever the table asks for the row.
 */
#include "src/payment/RechargeFinishViewController.h"
#include "platform/base/Bind.h"

#include "platform/base/Format.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "src/common/CustomButton.h"
#include "src/common/Theme.h"
#include "src/payment/RechargeFinishCell.h"
#include "src/screens/BaseNavViewController.h"

namespace {
// One identifier for both looking up a used cell and creating a new one; if the two differed, no
// cell would be found again.
constexpr const char* kCellId = "Cell";
}

void RechargeFinishViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    setTitle("72830打车");
    const ui::Color green = Theme::green();
    if (auto nav = navigationController()) {
        nav->navigationBar()->setTranslucent(false);
        nav->navigationBar()->setTintColor(green);
    }
    // No way back to the payment: an empty button holds the back button's place.
    auto blank = ui::Button::create(ui::Button::Type::Custom, {0, 0, 30, 30});
    navigationItem().setLeftBarButtonItems({ui::BarButtonItem::withCustomView(blank)});

    const double W = view()->frame().width();
    const double H = view()->frame().height();
    auto self = base::sharedFrom(this);
    table = ui::TableView::create({0, 0, W, H}, ui::TableView::Style::Plain);
    table->setScrollEnabled(false);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(Theme::backgroundGrey());
    table->setDataSource(self);
    table->setTableDelegate(self);

    // The 180 points hold the mark and title from 50 to 150 and the amount from 150 to 170,
    // leaving 10 below.
    auto header = ui::View::create({0, 0, W, 180});
    header->setBackgroundColor(ui::Color::white());
    auto done = CustomButton::create({0, 50, W, 100}, 2);
    done->setImageAndTitle(ui::Image::named("iconfontduigou.png"), "充值成功");
    done->setTitleColor(green);
    done->lbl()->setTextColor(green);
    done->lbl()->setFont(ui::Font::boldSystem(22));
    header->addSubview(done);
    amountLbl = ui::Label::create({0, 150, W, 20});
    amountLbl->setTextColor(green);
    amountLbl->setFont(ui::Font::system(14));
    amountLbl->setTextAlignment(ui::TextAlignment::Center);
    amountLbl->setText(base::Format::printf("充值金额:%.lf元", totalMoney));
    header->addSubview(amountLbl);
    table->setTableHeaderView(header);

    auto footer = ui::View::create({0, 0, W, 100});
    finishButton = ui::Button::create(ui::Button::Type::Custom, {20, 30, W - 40, 40});
    finishButton->setBackgroundColor(green);
    finishButton->layer().cornerRadius = 5;
    finishButton->setClipsToBounds(true);
    finishButton->setTitle("返回首页");
    finishButton->addTarget(ui::Control::Event::TouchUpInside, this,
                            &RechargeFinishViewController::finishButtonClicked);
    footer->addSubview(finishButton);
    table->setTableFooterView(footer);
    view()->addSubview(table);
}

std::shared_ptr<ui::TableViewCell> RechargeFinishViewController::cellForRow(ui::TableView& t,
                                                                            ui::IndexPath) {
    // An empty reuse queue gives null, and so does the cast of a cell of another type, so either
    // case leads to a new cell.
    auto cell = std::dynamic_pointer_cast<RechargeFinishCell>(t.dequeueReusableCell(kCellId));
    if (!cell) cell = RechargeFinishCell::create(kCellId);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    // A reused cell still carries its old texts, so all three values are set on every pass. The
    // method is the row number chosen on the payment screen.
    cell->setMethod(mehtod);
    cell->setPayMoney(totalMoney);
    cell->setGiftMoney(giftMoney);
    return cell;
}

// Clears the table's selection again; a tap on the row has no other effect.
void RechargeFinishViewController::didSelectRow(ui::TableView& t, ui::IndexPath indexPath) {
    t.deselectRow(indexPath, true);
}

void RechargeFinishViewController::finishButtonClicked() {
    if (auto nav = navigationController()) nav->popToRootViewController(true);
}
