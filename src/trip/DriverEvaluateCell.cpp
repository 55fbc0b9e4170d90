/*
 * Lets the passenger rate the driver with stars and tick remarks that fit the rating. A new rating
 * comes in through the rate view's delegate call and swaps the list of remarks; ticks come back
 * through the check box view's delegate call and are kept in dataArray_. rateLevel and
 * evaluateString read the current answer straight from the two views, so they need a cell whose
 * views have been built by create.
 */
#include "src/trip/DriverEvaluateCell.h"

#include <cmath>

#include "platform/base/Bind.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "src/trip/EvaluateCheckBoxView.h"

using Attr = ui::ConstraintMaker::Attr;

DriverEvaluateCell::DriverEvaluateCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {}

std::shared_ptr<DriverEvaluateCell> DriverEvaluateCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<DriverEvaluateCell>(reuseIdentifier);
    // initViews hands shared pointers to this cell to its child views, and those can be had only
    // after make_shared has finished. That is why the constructor does not call it.
    cell->initViews();
    return cell;
}

void DriverEvaluateCell::initViews() {
    auto content = contentView();
    const ui::Color lineColour = ui::Color::gray(0.78);

    titleLabel = ui::Label::create();
    titleLabel->setText("评价司机");
    titleLabel->setFont(ui::Font::system(14));
    titleLabel->setTextColor(ui::Color::gray(0.529));
    content->addSubview(titleLabel);

    titleLeftLine = ui::View::create();
    titleLeftLine->setBackgroundColor(lineColour);
    content->addSubview(titleLeftLine);
    titlrRightLine = ui::View::create();
    titlrRightLine->setBackgroundColor(lineColour);
    content->addSubview(titlrRightLine);

    rateView = RateView::create();
    rateView->setStarCount(5);
    rateView->setStep(1);
    rateView->setCanRate(true);
    rateView->setStarNormalColor(ui::Color::gray(0.749));
    rateView->setStarFillColor(ui::Color::rgb(0.914, 0.443, 0.157));
    rateView->setStarBorderColor(ui::Color::clear());
    rateView->setStarFillMode(1);
    rateView->setStarSize(30);
    rateView->setPadding(20);
    // The rating is set before the cell listens, so building it reports nothing.
    rateView->setRating(5);
    rateView->setDelegate(base::sharedFrom(this));
    content->addSubview(rateView);

    evaluateView = EvaluateCheckBoxView::create();
    evaluateView->setBackgroundColor(ui::Color::white());
    evaluateView->setEcDelegate(base::sharedFrom(this));
    content->addSubview(evaluateView);

    // The constraints form one chain from top to bottom: title 10 below the top, stars 20 below
    // the title, check boxes 20 below the stars and 5 above the bottom. The content thus sets the
    // cell's height, and breaking a link would leave it undetermined.
    titleLabel->makeConstraints([](ui::ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalToSuperview().offset(10);
    });
    const auto title = titleLabel;
    titleLeftLine->makeConstraints([title](ui::ConstraintMaker& make) {
        make.height().equalTo(0.5);
        make.centerY().equalTo(title);
        make.left().equalToSuperview().offset(20);
        // Negative offsets point left or up: this line ends 4 before the title, and the right one
        // mirrors it.
        make.right().equalTo(title, Attr::Left).offset(-4);
    });
    titlrRightLine->makeConstraints([title](ui::ConstraintMaker& make) {
        make.height().equalTo(0.5);
        make.centerY().equalTo(title);
        make.right().equalToSuperview().offset(-20);
        make.left().equalTo(title, Attr::Right).offset(4);
    });
    rateView->makeConstraints([title](ui::ConstraintMaker& make) {
        make.centerX().equalToSuperview().offset(10);
        make.top().equalTo(title, Attr::Bottom).offset(20);
    });
    const auto rate = rateView;
    evaluateView->makeConstraints([rate](ui::ConstraintMaker& make) {
        // A screen 375 wide gives 345, which leaves 15 on each side when the cell is as wide as
        // the screen.
        make.width().equalTo(ui::Screen::width() - 30);
        make.centerX().equalToSuperview();
        make.top().equalTo(rate, Attr::Bottom).offset(20);
        make.bottom().equalToSuperview().offset(-5);
    });

    // The starting rating was set before the delegate, so no call loads its remarks; they are
    // loaded here for the same 5 stars.
    loadEvaluteViewWithIndex(5);
}

// Levels 1 to 3 offer five complaints, 4 and 5 offer four words of praise. Any other level, such
// as 0, gives an empty list.
std::vector<std::string> DriverEvaluateCell::evaluateTitlesForLevel(int level) {
    if (level >= 1 && level <= 3)
        return {"服务态度恶劣", "道路不熟", "车太破", "车太脏(有异味)", "危险驾驶"};
    if (level == 4 || level == 5) return {"态度好服务棒", "车内整洁", "驾驶平稳", "活地图，认路准"};
    return {};
}

void DriverEvaluateCell::loadEvaluteViewWithIndex(int index) {
    evaluateView->setDataArray(evaluateTitlesForLevel(index));
    // Remarks ticked for the former rating may not be in the new list, so the kept ones are
    // dropped.
    dataArray_.clear();
}

// The fraction is cut off, as in rateViewDidUpdateRating, so the level agrees with the remarks on
// show: 3.7 counts as 3 and keeps the complaints.
int DriverEvaluateCell::rateLevel() const {
    return static_cast<int>(std::trunc(rateView->rating()));
}

// Ticked "车内整洁" and "驾驶平稳" give "车内整洁,驾驶平稳"; no ticks give an empty string. The separator is the
// plain comma, which differs from the full-width one inside "活地图，认路准".
std::string DriverEvaluateCell::evaluateString() const {
    std::string joined;
    for (const auto& title : evaluateView->evaluateContentArray()) {
        if (!joined.empty()) joined += ",";
        joined += title;
    }
    return joined;
}

void DriverEvaluateCell::rateViewDidUpdateRating(RateView&, float rating) {
    loadEvaluteViewWithIndex(static_cast<int>(std::trunc(rating)));
}

void DriverEvaluateCell::evaluateContentView(EvaluateCheckBoxView&,
                                             const std::vector<std::string>& evaluateContentArray) {
    // Each report carries the list that replaces the kept one; nothing is added to the old.
    dataArray_ = evaluateContentArray;
}
