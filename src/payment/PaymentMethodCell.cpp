/*
 * Builds and lays out a table cell that shows a caption and up to two payment lines beside it. The
 * factory creates the subviews once, and the two line buttons are then found again by tag rather
 * than held in fields. Setting the payments fills those buttons in order, while layout places them
 * relative to the measured caption.
 */
#include "src/payment/PaymentMethodCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "src/common/CustomButton.h"
#include "src/common/Theme.h"

PaymentMethodCell::PaymentMethodCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {}

std::shared_ptr<PaymentMethodCell> PaymentMethodCell::create(const std::string& reuseIdentifier) {
    // The constructor adds no subviews, so a cell made without this step would have a null title
    // when layout runs.
    auto cell = std::make_shared<PaymentMethodCell>(reuseIdentifier);
    cell->initViews();
    return cell;
}

void PaymentMethodCell::initViews() {
    auto content = contentView();
    titleLabel = ui::Label::create();
    titleLabel->setText("支付详情:");
    titleLabel->setTextColor(ui::Color::gray(0.537));
    titleLabel->setFont(ui::Font::system(Theme::scaled(14)));
    content->addSubview(titleLabel);
    for (int i = 0; i < 2; ++i) {
        auto button = CustomButton::create({0, 0, Theme::scaled(130), Theme::scaled(20)}, 1);
        button->setTag(kLineTag + i);
        // A line with its amount ("使用余额支付25.50元") is wider than the title's room at 14
        // points; it is drawn smaller rather than losing the amount behind an ellipsis.
        button->lbl()->setAdjustsFontSizeToFitWidth(true);
        content->addSubview(button);
    }
    vsep = ui::View::create();
    vsep->setBackgroundColor(ui::Color::gray(0.78));
    content->addSubview(vsep);
}

// Only indexes 0 and 1 have a button behind them, and callers use the result without a null check.
std::shared_ptr<CustomButton> PaymentMethodCell::line(int index) const {
    return std::dynamic_pointer_cast<CustomButton>(contentView()->viewWithTag(kLineTag + index));
}

void PaymentMethodCell::setPaymentArray(std::vector<PaymentEntity> paymentArray) {
    paymentArray_ = std::move(paymentArray);
    // Entries past the second stay in the stored array but are not drawn.
    for (std::size_t i = 0; i < paymentArray_.size() && i < 2; ++i) {
        const auto& entity = paymentArray_[i];
        line(static_cast<int>(i))
            ->setImageAndTitle(entity.payICon.empty() ? nullptr : ui::Image::named(entity.payICon),
                               entity.payment);
    }
}

void PaymentMethodCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    const ui::Size title = titleLabel->sizeThatFits({content.width(), content.height()});
    titleLabel->setFrame(
        {Theme::scaled(20), (content.height() - title.height) / 2, title.width, title.height});
    for (int i = 0; i < 2; ++i) {
        auto button = line(i);
        const ui::Rect frame = button->frame();
        // Lines start 5 points after the title and step by 140 scaled points; with buttons 130
        // wide, that leaves a gap of 10. The title must already have its frame.
        button->setFrame({titleLabel->frame().maxX() + 5 + i * Theme::scaled(140),
                          titleLabel->frame().midY() - frame.height() / 2, frame.width(),
                          frame.height()});
    }
    vsep->setFrame(
        {Theme::scaled(7), content.height() - 0.5, content.width() - 2 * Theme::scaled(7), 0.5});
}
