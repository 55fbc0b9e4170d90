/*
 * Builds a table cell that sums up a recharge: a heading, then a row with the method and the
 * amount paid, and a row for the gift. The factory creates the labels with empty values, and the
 * setters fill them afterwards. Horizontal positions derive from the screen width, not from the
 * cell's own.
 */
#include "src/payment/RechargeFinishCell.h"

#include "platform/base/Format.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "src/common/Theme.h"
#include "src/screens/BaseNavViewController.h"

namespace {

std::string yuan(double value) {
    // The bare point in the format means zero decimals, so 99.6 reads "¥100元".
    return base::Format::printf("¥%.lf元", value);
}

std::shared_ptr<ui::Label> label(ui::Rect frame, const std::string& text) {
    auto l = ui::Label::create(frame);
    l->setFont(ui::Font::system(14));
    l->setText(text);
    return l;
}

}  // namespace

RechargeFinishCell::RechargeFinishCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {}

std::shared_ptr<RechargeFinishCell> RechargeFinishCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<RechargeFinishCell>(reuseIdentifier);
    cell->initViews();
    return cell;
}

void RechargeFinishCell::initViews() {
    const double S = ui::Screen::bounds().width();
    titleLbl = label({20, 15, 70, 18}, "充值详情:");
    titleLbl->setTextColor(Theme::green());
    payMethodLbl = label({20, 33, 100, 20}, "");
    giftLbl = label({20, 53, 100, 20}, "活动赠送");
    payNumLbl = label({S - 120, 33, 100, 20}, "");
    giftNumLbl = label({S - 120, 53, 100, 20}, "");
    vsep = ui::View::create({0, 0, S, 0.5});
    vsep->setBackgroundColor(ui::Color::lightGray());
    // The separator is added apart because it is a plain view, and this braced list needs a single
    // element type.
    for (const auto& v : {titleLbl, payMethodLbl, giftLbl, payNumLbl, giftNumLbl})
        contentView()->addSubview(v);
    contentView()->addSubview(vsep);
}

void RechargeFinishCell::setMethod(int method) {
    static const char* const kMethods[] = {"支付宝充值", "微信充值", "银行卡充值"};
    // A method outside 0 to 2 leaves the text as it was, which is empty on a new cell.
    if (method >= 0 && method <= 2) payMethodLbl->setText(kMethods[method]);
}

void RechargeFinishCell::setPayMoney(double value) {
    payNumLbl->setText(yuan(value));
}

void RechargeFinishCell::setGiftMoney(double value) {
    giftNumLbl->setText(yuan(value));
    // A zero gift hides the caption along with the number; a later nonzero value shows both again.
    giftLbl->setHidden(value == 0);
    giftNumLbl->setHidden(value == 0);
}

void RechargeFinishCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double S = ui::Screen::bounds().width();
    // Starting 120 from the right with a width of 100 leaves a margin of 20, matching the left
    // side.
    payNumLbl->setFrame({S - 120, 33, 100, 20});
    giftNumLbl->setFrame({S - 120, 53, 100, 20});
    vsep->setFrame({0, 0, S, 0.5});
}
