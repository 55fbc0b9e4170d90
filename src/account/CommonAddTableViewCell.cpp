/*
 * Creates an icon and a grey label once per cell and positions them by hand at each layout, so the
 * label follows the row's width.
 */
#include "src/account/CommonAddTableViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

CommonAddTableViewCell::CommonAddTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {}

std::shared_ptr<CommonAddTableViewCell> CommonAddTableViewCell::create(
    const std::string& reuseIdentifier) {
    // Use this rather than the constructor, which leaves both subviews null although
    // layoutSubviews() dereferences them.
    auto cell = std::make_shared<CommonAddTableViewCell>(reuseIdentifier);
    cell->initViews();
    return cell;
}

void CommonAddTableViewCell::initViews() {
    imgView = ui::ImageView::create();
    contentView()->addSubview(imgView);
    lbl = ui::Label::create();
    lbl->setTextColor(ui::Color::grayColor());
    lbl->setFont(ui::Font::system(16));
    lbl->setText("添加地址");
    contentView()->addSubview(lbl);
}

void CommonAddTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = frame().width();
    imgView->setFrame({15, 12, 20, 20});
    const ui::Rect icon = imgView->frame();
    // The icon spans 15 to 35, so the label starts at 45. In a row 320 wide it gets 320 - 40 - 35
    // = 245 and ends at 290, leaving 30 free on the right.
    lbl->setFrame({icon.maxX() + 10, icon.minY(), w - 40 - icon.maxX(), icon.height()});
}
