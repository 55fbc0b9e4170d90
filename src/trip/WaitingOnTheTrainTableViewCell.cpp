/*
 * Builds the driver card once with constraints and refills it for each driver. create must come
 * before setDriver or setShouldHideSeparatorLine, since both write to views that initViews makes.
 * setDriver keeps the driver as well as showing it, and the call button takes the number from that
 * kept driver when tapped, checking it before it opens a call.
 */
#include "src/trip/WaitingOnTheTrainTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "src/common/Hint.h"
#include "src/common/RateView.h"
#include "src/model/DriverHasSingleEntity.h"
#include "src/ride/BannerImageLoader.h"

using Attr = ui::ConstraintMaker::Attr;

namespace {
// The rating sits in a box 88 x 12 whose stars take its top-left 83 x 11; the count label
// follows the box, not the stars.
constexpr double kRateBoxWidth = 88;
// Half of the box's height of 12, used to turn the wanted centre line into a top edge and back
// again.
constexpr double kRateBoxHalfHeight = 6;
}  // namespace

WaitingOnTheTrainTableViewCell::WaitingOnTheTrainTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {}

std::shared_ptr<WaitingOnTheTrainTableViewCell> WaitingOnTheTrainTableViewCell::create(
    const std::string& reuseIdentifier) {
    auto cell = std::make_shared<WaitingOnTheTrainTableViewCell>(reuseIdentifier);
    cell->initViews();
    return cell;
}

void WaitingOnTheTrainTableViewCell::initViews() {
    auto content = contentView();

    avatarImageView = ui::ImageView::withImage(ui::Image::named("driver_avatar"));
    // Half of the 70 side set below, which makes the picture a circle. Clipping is needed for the
    // image to follow the rounded corner.
    avatarImageView->layer().cornerRadius = 35;
    avatarImageView->setClipsToBounds(true);
    content->addSubview(avatarImageView);

    nameLabel = ui::Label::create();
    nameLabel->setFont(ui::Font::system(18));
    nameLabel->setTextColor(ui::Color::black());
    content->addSubview(nameLabel);

    phoneLabel = ui::Label::create();
    phoneLabel->setFont(ui::Font::system(12));
    phoneLabel->setTextColor(ui::Color::black());
    content->addSubview(phoneLabel);

    rateView = RateView::create();
    rateView->setStarCount(5);
    rateView->setStep(1);
    // Five stars are only the starting value; setDriver replaces them with the driver's own
    // rating.
    rateView->setRating(5);
    rateView->setCanRate(false);
    rateView->setStarNormalColor(ui::Color::gray(0.749));
    rateView->setStarFillColor(ui::Color::rgb(0.914, 0.443, 0.157));
    rateView->setStarBorderColor(ui::Color::clear());
    rateView->setStarFillMode(1);
    rateView->setStarSize(11);
    rateView->setPadding(7);
    content->addSubview(rateView);

    countLabel = ui::Label::create();
    countLabel->setFont(ui::Font::system(10));
    countLabel->setTextColor(ui::Color::black());
    content->addSubview(countLabel);

    callButton = ui::Button::create(ui::Button::Type::Custom);
    callButton->setImage(ui::Image::named("call_button_icon"));
    callButton->addTarget(ui::Control::Event::TouchUpInside, this,
                          &WaitingOnTheTrainTableViewCell::didClickedCallButton);
    content->addSubview(callButton);

    vsep = ui::View::create();
    vsep->setBackgroundColor(ui::Color::gray(0.78));
    content->addSubview(vsep);

    avatarImageView->makeConstraints([](ui::ConstraintMaker& make) {
        make.size(70, 70);
        make.left().equalToSuperview().offset(20);
        make.centerY().equalToSuperview();
    });
    // A local copy lets the constraint block hold the view itself without capturing this.
    const auto avatar = avatarImageView;
    nameLabel->makeConstraints([avatar](ui::ConstraintMaker& make) {
        make.left().equalTo(avatar, Attr::Right).offset(12);
        // The lines are spaced by their centres: the name at 28 from the top, the phone at 28 + 25
        // = 53 and the stars at 53 + 20 = 73.
        make.centerY().equalToSuperview(Attr::Top).offset(28);
    });
    const auto name = nameLabel;
    phoneLabel->makeConstraints([name](ui::ConstraintMaker& make) {
        make.left().equalTo(name);
        make.centerY().equalTo(name).offset(25);
    });
    const auto phone = phoneLabel;
    rateView->makeConstraints([name, phone](ui::ConstraintMaker& make) {
        make.left().equalTo(name);
        // The top edge is the wanted centre less half the box: 20 - 6 = 14 below the phone's
        // centre.
        make.top().equalTo(phone, Attr::CenterY).offset(20 - kRateBoxHalfHeight);
    });
    const auto rate = rateView;
    countLabel->makeConstraints([rate](ui::ConstraintMaker& make) {
        // Measured from the left edge of the stars, 88 + 2 = 90, so the count stays put whatever
        // width the rating view itself takes. Its centre is 6 below the top of the stars, on the
        // centre line of the box.
        make.left().equalTo(rate, Attr::Left).offset(kRateBoxWidth + 2);
        make.centerY().equalTo(rate, Attr::Top).offset(kRateBoxHalfHeight);
    });
    callButton->makeConstraints([](ui::ConstraintMaker& make) {
        make.size(44, 44);
        make.right().equalToSuperview().offset(-21);
        make.centerY().equalToSuperview();
    });
    vsep->makeConstraints([](ui::ConstraintMaker& make) {
        // In spite of its name this is a horizontal hairline along the bottom edge.
        make.left().right().bottom().equalToSuperview();
        make.height().equalTo(0.5);
    });
}

void WaitingOnTheTrainTableViewCell::setDriver(std::shared_ptr<DriverHasSingleEntity> driver) {
    driver_ = std::move(driver);
    // A null driver is kept, but the views stay as they were. The call button then finds no number
    // and shows its hint.
    if (!driver_) return;
    // The placeholder goes in first, so a reused cell doesn't show the previous driver's picture
    // while the new one loads or when there is none.
    avatarImageView->setImage(ui::Image::named("driver_avatar"));
    if (driver_->avatarURLString && !driver_->avatarURLString->empty())
        BannerImageLoader::load(avatarImageView, *driver_->avatarURLString);
    nameLabel->setText(driver_->driverName.value_or("") + "・" + driver_->driverCar.value_or(""));
    phoneLabel->setText(driver_->driverPhone.value_or(""));
    const double haoPin = driver_->driverHaoPin.doubleValue();
    // The rating is cut to whole stars, not rounded: 4.8 shows 4. NaN or infinity shows 0.
    rateView->setRating(std::isfinite(haoPin) ? static_cast<float>(std::trunc(haoPin)) : 0.0f);
    countLabel->setText(driver_->driverOrderCount.text() + "单");
    setNeedsLayout();
}

void WaitingOnTheTrainTableViewCell::setShouldHideSeparatorLine(bool hide) {
    shouldHideSeparatorLine_ = hide;
    vsep->setHidden(hide);
}

bool WaitingOnTheTrainTableViewCell::isDialablePhoneNumber(const std::string& phone) {
    // The length test also turns away an empty text, which all_of by itself would accept.
    if (phone.size() < 3 || phone.size() > 20) return false;
    return std::all_of(phone.begin(), phone.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; });
}

void WaitingOnTheTrainTableViewCell::didClickedCallButton() {
    // No driver and a driver without a phone both become an empty text, which takes the same path
    // as a malformed number.
    const std::string phone = driver_ ? driver_->driverPhone.value_or("") : "";
    if (!isDialablePhoneNumber(phone)) {
        base::log("driver phone not dialled: not a phone number");
        Hint::showHint("司机电话号码有误，无法拨打");
        return;
    }
    ui::Application::sharedApplication().openURL("tel://" + phone);
}
