/*
 * Draws a map marker whose bubble content is swapped by car type. initWithAnnotation puts in the
 * fixed pictures, setCarType throws away the old labels and builds those of the new type,
 * setObject writes the data into them, and layoutSubviews places whatever labels exist. The type
 * has to be set before the data, because setObject writes only to labels that setCarType has made;
 * with the starting type of -1 it just stores the object. Null label pointers tell layoutSubviews
 * which layout is absent.
 */
#include "src/trip/WaitingOnCarAnnotationView.h"

#include "platform/base/Format.h"
#include "platform/base/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "src/common/SafeReaders.h"
#include "src/common/Theme.h"
#include "src/model/NumberValue.h"
#include "src/model/VIPCarJiJiaEntity.h"

namespace {
// The bubble takes the top 60 of the marker's 82, which leaves 22 for the car picture of height
// 19.
constexpr double kBubbleHeight = 60;
constexpr double kSeparatorLeft = 58, kSeparatorCentreY = 25, kSeparatorHeight = 32;

ui::Size fitted(const ui::Label& label) {
    return label.intrinsicContentSize();
}

// Puts the top-left corner at (x, y) and takes the size from the current text, so it has to run
// again whenever the text changes.
void place(ui::Label& label, double x, double y) {
    const ui::Size s = fitted(label);
    label.setFrame({x, y, s.width, s.height});
}
}  // namespace

WaitingOnCarAnnotationView::WaitingOnCarAnnotationView(std::shared_ptr<sdk::MapMarker> marker,
                                                       std::string reuseIdentifier)
    : CalledCarAnnotationView(std::move(marker), std::move(reuseIdentifier)) {}

std::shared_ptr<WaitingOnCarAnnotationView> WaitingOnCarAnnotationView::initWithAnnotation(
    std::shared_ptr<sdk::MapMarker> marker, const std::string& reuseIdentifier) {
    auto view = std::make_shared<WaitingOnCarAnnotationView>(std::move(marker), reuseIdentifier);
    // The image views are made in initViews, not in the constructor. A view constructed directly
    // would have null pointers that layoutSubviews uses unchecked.
    view->setBounds(waitingOnCarAnnotationViewBounds());
    view->initViews();
    return view;
}

void WaitingOnCarAnnotationView::registerWithMap() {
    // Hands the base class a maker and a fixed size, so the map code needs to know only
    // CalledCarAnnotationView.
    CalledCarAnnotationView::registerMaker(
        [](std::shared_ptr<sdk::MapMarker> marker,
           const std::string& reuseIdentifier) -> std::shared_ptr<CalledCarAnnotationView> {
            return initWithAnnotation(std::move(marker), reuseIdentifier);
        },
        waitingOnCarAnnotationViewBounds().size);
}

void WaitingOnCarAnnotationView::initViews() {
    auto left = ui::Image::named("waiting_on_car_left");
    // The caps keep 20 at the edges unstretched when the half bubble is scaled. A picture that
    // can't be found is passed on as null instead of being called through.
    leftImageView = ui::ImageView::withImage(left ? left->stretchableWithCaps(20, 20) : left);
    leftImageView->setContentMode(ui::ContentMode::ScaleToFill);
    addSubview(leftImageView);
    auto right = ui::Image::named("waiting_on_car_right");
    rightImageView = ui::ImageView::withImage(right ? right->stretchableWithCaps(20, 20) : right);
    rightImageView->setContentMode(ui::ContentMode::ScaleToFill);
    addSubview(rightImageView);
    carImageView = ui::ImageView::withImage(ui::Image::named("waiting_on_car_annotation"));
    addSubview(carImageView);
}

void WaitingOnCarAnnotationView::setCarType(long type) {
    carType_ = type;
    // Removal comes first, so two layouts never overlap. The rebuild happens even for an unchanged
    // type and leaves placeholder texts; the stored object isn't applied again, so setObject must
    // follow.
    removeLayoutViews();
    if (type == 0)
        initTaxiWaitingOnViews();
    else if (type == 1 || type == 2)
        initVIPCarWaitingOnViews();
    setNeedsLayout();
}

void WaitingOnCarAnnotationView::removeLayoutViews() {
    for (const auto& v : layoutViews_) v->removeFromSuperview();
    // Both the list and the named pointers hold the labels. layoutSubviews tests timeLabel and
    // priceYuanLabel to pick a layout, so a pointer left set here would make it go on placing
    // labels that are no longer in the view.
    layoutViews_.clear();
    separator_.reset();
    timeLabel = timeUnitLabel = distanceLabel = nullptr;
    priceYuanLabel = priceDotLabel = priceUnitLabel = distancePriceLabel = timePriceLabel = nullptr;
}

std::shared_ptr<ui::Label> WaitingOnCarAnnotationView::addLabel(const std::string& text,
                                                                double fontSize,
                                                                const ui::Color& colour) {
    auto label = ui::Label::create();
    label->setText(text);
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(colour);
    addSubview(label);
    // Listing the label here is what lets removeLayoutViews take it out again. It gets its frame
    // later, in layoutSubviews.
    layoutViews_.push_back(label);
    return label;
}

std::shared_ptr<ui::View> WaitingOnCarAnnotationView::addSeparator() {
    separator_ = ui::View::create();
    separator_->setBackgroundColor(ui::Color::white());
    addSubview(separator_);
    layoutViews_.push_back(separator_);
    return separator_;
}

void WaitingOnCarAnnotationView::initTaxiWaitingOnViews() {
    timeLabel = addLabel("--", 26, Theme::orange());
    timeUnitLabel = addLabel("分钟", 14, Theme::orange());
    addSeparator();
    distanceLabel = addLabel("距起点还有-.-公里", 14, ui::Color::white());
}

void WaitingOnCarAnnotationView::initVIPCarWaitingOnViews() {
    // The price is split over three labels so that the yuan part can stand at size 26 beside
    // decimals and unit at 13.
    priceYuanLabel = addLabel("-", 26, Theme::orange());
    priceDotLabel = addLabel(".--", 13, Theme::orange());
    priceUnitLabel = addLabel("元", 13, Theme::orange());
    addSeparator();
    distancePriceLabel = addLabel("里程费(-.-公里) -.--元", 12, ui::Color::white());
    timePriceLabel = addLabel("时长费(-) -.--元", 12, ui::Color::white());
}

void WaitingOnCarAnnotationView::setObject(const std::any& object) {
    object_ = object;
    if (carType_ == 0) {
        // The pointer form of any_cast gives null instead of throwing when the object holds
        // another type. The fields are then read from an empty object, with 0 as the fallback for
        // each.
        const base::Json* fields = std::any_cast<base::Json>(&object_);
        const base::Json none = base::Json::object();
        const base::Json& data = fields ? *fields : none;
        const double distance = NumberValue(safeNumber(data, "distance", 0)).doubleValue();
        const long long minutes = NumberValue(safeNumber(data, "time", 0)).integerValue();
        distanceLabel->setText(base::Format::printf("距起点还有%.2f公里", distance));
        timeLabel->setText(std::to_string(minutes));
    } else if (carType_ == 1 || carType_ == 2) {
        const auto* held = std::any_cast<std::shared_ptr<VIPCarJiJiaEntity>>(&object_);
        // An object of another type or a null fare leaves the texts already shown in place.
        if (!held || !*held) return;
        const VIPCarJiJiaEntity& fare = **held;
        // A fare without a point shows its whole text as yuan and no decimals.
        const auto first = fare.money.find('.');
        // "12.50" gives "12" and ".50". For "12" both searches return npos, so substr takes the
        // whole text as yuan and the second label holds just the point.
        const auto last = fare.money.rfind('.');
        priceYuanLabel->setText(fare.money.substr(0, first));
        priceDotLabel->setText(
            "." + (last == std::string::npos ? std::string() : fare.money.substr(last + 1)));
        distancePriceLabel->setText("里程费(" + fare.dictance + "公里) " + fare.nmoney + "元");
        timePriceLabel->setText("时长费(" + fare.time + ") " + fare.tmoney + "元");
    }
    setNeedsLayout();
}

void WaitingOnCarAnnotationView::layoutSubviews() {
    CalledCarAnnotationView::layoutSubviews();
    const ui::Rect b = bounds();
    leftImageView->setFrame({0, 0, b.width() / 2, kBubbleHeight});
    // The right half takes the remainder of the width, so the two halves meet without a gap: 102.5
    // each at a width of 205.
    rightImageView->setFrame({b.width() / 2, 0, b.width() - b.width() / 2, kBubbleHeight});
    // Centred at the bottom edge: at 205 x 82 its corner is at (91, 63), 3 below the bubble.
    carImageView->setFrame({(b.width() - 23) / 2, b.height() - 19, 23, 19});
    if (separator_)
        separator_->setFrame(
            {kSeparatorLeft, kSeparatorCentreY - kSeparatorHeight / 2, 0.5, kSeparatorHeight});
    // Text to the right of the separator starts at 68 in both layouts.
    const double textLeft = kSeparatorLeft + 10;
    // The three labels of this layout are made and dropped together, so testing one of them is
    // enough. The minutes are centred on x = 29, the middle of the 58 left of the separator, and
    // the unit hangs centred under them.
    if (timeLabel) {
        const ui::Size t = fitted(*timeLabel);
        timeLabel->setFrame({29 - t.width / 2, 18 - t.height / 2, t.width, t.height});
        const ui::Size u = fitted(*timeUnitLabel);
        timeUnitLabel->setFrame({timeLabel->frame().midX() - u.width / 2, timeLabel->frame().maxY(),
                                 u.width, u.height});
        const ui::Size d = fitted(*distanceLabel);
        distanceLabel->setFrame({textLeft, kSeparatorCentreY - d.height / 2, d.width, d.height});
    }
    if (priceYuanLabel) {
        const ui::Size y = fitted(*priceYuanLabel);
        // The yuan text is centred on y = 25. The decimals end at that line and the unit starts at
        // it, so the two stack to the right of the yuan and move along as it gets wider.
        priceYuanLabel->setFrame({2, 25 - y.height / 2, y.width, y.height});
        const double afterYuan = priceYuanLabel->frame().maxX() + 2;
        const ui::Size dot = fitted(*priceDotLabel);
        priceDotLabel->setFrame({afterYuan, 25 - dot.height, dot.width, dot.height});
        place(*priceUnitLabel, afterYuan, 25);
        // The two fee lines meet at the separator's centre: with a height of 15 the mileage line
        // runs from 10 to 25 and the time line from 25 to 40.
        const ui::Size dp = fitted(*distancePriceLabel);
        distancePriceLabel->setFrame(
            {textLeft, kSeparatorCentreY - dp.height, dp.width, dp.height});
        place(*timePriceLabel, textLeft, kSeparatorCentreY);
    }
}
