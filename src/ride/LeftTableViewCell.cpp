/*
 * Builds a row in two steps: create() makes the cell, then build() fills its content view and sets
 * the constraints. The icon is placed against the content view, and the title and arrow take their
 * vertical centre from it, so moving the icon moves all three. Texts, icon image and the selection
 * colour are left to the owner.
 */
#include "src/ride/LeftTableViewCell.h"

#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using Attr = ui::ConstraintMaker::Attr;

LeftTableViewCell::LeftTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {}

std::shared_ptr<LeftTableViewCell> LeftTableViewCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<LeftTableViewCell>(reuseIdentifier);
    cell->build();
    return cell;
}

void LeftTableViewCell::build() {
    // Shown behind the content while the row is selected. It gets no colour here; LeftView sets
    // one for its rows.
    selectView = ui::View::create();
    setSelectedBackgroundView(selectView);

    auto content = contentView();
    imgView = ui::ImageView::create();
    imgView->setContentMode(ui::ContentMode::ScaleToFill);
    content->addSubview(imgView);
    lbl = ui::Label::create();
    lbl->setTextColor(ui::Color::black());
    lbl->setFont(ui::Font::system(14));
    lbl->setText("正在获取地址...");
    content->addSubview(lbl);
    ivNext = ui::ImageView::withImage(ui::Image::named("next.png"));
    // The arrow's box is a little shorter than the arrow: it keeps its proportions.
    ivNext->setContentMode(ui::ContentMode::ScaleAspectFit);
    content->addSubview(ivNext);
    lineView = ui::View::create();
    lineView->setBackgroundColor(ui::Color::rgb255(34, 34, 49, 0.3));
    content->addSubview(lineView);

    imgView->makeConstraints([](ui::ConstraintMaker& make) {
        make.centerY().equalToSuperview();
        make.left().equalToSuperview().offset(20);
        make.size(18, 18);
    });
    // A local copy of the pointer lets the closures below hold the icon without capturing the
    // cell.
    const auto icon = imgView;
    // The title starts 20 + 18 + 15 = 53 points from the left.
    lbl->makeConstraints([icon](ui::ConstraintMaker& make) {
        make.centerY().equalTo(icon);
        make.left().equalTo(icon, Attr::Right).offset(15);
        make.width().equalToSuperview().offset(-80);
    });
    ivNext->makeConstraints([icon](ui::ConstraintMaker& make) {
        make.centerY().equalTo(icon);
        make.right().equalToSuperview().offset(-20);
        make.size(10, 17);
    });
    lineView->makeConstraints([](ui::ConstraintMaker& make) {
        make.top().left().right().equalToSuperview();
        make.height().equalTo(0.5);
    });
}
