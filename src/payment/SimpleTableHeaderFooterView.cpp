/*
 * Keeps a small grey title 10 points from the left and vertically centred, measuring it anew at
 * each layout.
 */
#include "src/payment/SimpleTableHeaderFooterView.h"

#include "platform/ui/Label.h"

std::shared_ptr<SimpleTableHeaderFooterView> SimpleTableHeaderFooterView::create() {
    auto view = std::make_shared<SimpleTableHeaderFooterView>();
    view->titleLabel = ui::Label::create();
    view->titleLabel->setTextColor(ui::Color::grayColor());
    view->titleLabel->setFont(ui::Font::system(12));
    view->addSubview(view->titleLabel);
    return view;
}

void SimpleTableHeaderFooterView::setTitle(const std::string& title) {
    title_ = title;
    titleLabel->setText(title);
    // The label's frame was measured for the old text.
    setNeedsLayout();
}

void SimpleTableHeaderFooterView::layoutSubviews() {
    ui::View::layoutSubviews();
    // The width leaves room for the left inset; a 14-point text in a 30-point view starts at 8.
    const ui::Size fit = titleLabel->sizeThatFits({bounds().width() - 10, bounds().height()});
    titleLabel->setFrame({10, (bounds().height() - fit.height) / 2, fit.width, fit.height});
}
