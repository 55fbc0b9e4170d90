/*
 * Builds a bordered row of three class buttons with a price line and a rules button below, and
 * keeps one class marked. Taps and the initial choice both go through setSelectedIndex(), which
 * puts the waiting text back, swaps the highlight, stores the index and tells the delegate last.
 * setPrice() later replaces the waiting text with an amount. The views are built by the factory,
 * so setPrice() needs a view that came from there.
 */
#include "src/ride/JNVIPCarTypeSelectView.h"

#include "platform/base/Bind.h"
#include "platform/base/Format.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Utf16.h"
#include "src/common/Theme.h"

using Attr = ui::ConstraintMaker::Attr;

namespace {

const ui::Color kLine = ui::Color::gray(0.78);
const ui::Color kPlain = ui::Color::gray(0.529);
// Serves both the selected title and the icon's tint, so that the two change colour together.
const ui::Color kChosen = ui::Color::rgb(0.278, 0.608, 0.141);
const ui::Color kPriceText = ui::Color::gray(0.22);

}  // namespace

JNVIPCarTypeSelectView::JNVIPCarTypeSelectView() : ui::View(ui::Rect{}) {}

std::shared_ptr<JNVIPCarTypeSelectView> JNVIPCarTypeSelectView::initWithTitles(
    const std::vector<std::string>&, const std::vector<std::string>&) {
    auto view = std::make_shared<JNVIPCarTypeSelectView>();
    // Entry i of both lists describes the same class, and i is also the index reported to the
    // delegate. initViews() reads the lists, so they are filled first.
    view->titles = {"普通型", "商务型", "豪华型"};
    view->iconNames = {"vip_car_normal", "vip_car_bussiness", "vip_car_luxury"};
    view->initViews();
    return view;
}

void JNVIPCarTypeSelectView::initViews() {
    buttonsView_ = ui::View::create();
    buttonsView_->layer().borderWidth = 0.5;
    buttonsView_->layer().borderColor = kLine;
    addSubview(buttonsView_);
    buttonsView_->makeConstraints([](ui::ConstraintMaker& make) {
        make.top().equalToSuperview();
        make.left().equalToSuperview().offset(20);
        make.right().equalToSuperview().offset(-20);
        make.height().equalTo(62);
    });

    // The 40 is the two side margins of 20, and the divisor must match the number of titles. A
    // 375-point screen gives (375 - 40) / 3, about 111.7 for a button.
    const double width = (ui::Screen::width() - 40) / 3;
    std::shared_ptr<ui::Button> previous;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (previous) {
            auto line = ui::View::create();
            line->setBackgroundColor(kLine);
            buttonsView_->addSubview(line);
            line->makeConstraints([&](ui::ConstraintMaker& make) {
                make.width().equalTo(0.5);
                make.top().bottom().equalToSuperview();
                // The line sits inside the previous button's right edge. The next button starts at
                // that edge and does not cover it.
                make.right().equalTo(previous, Attr::Right);
            });
        }
        auto button = ui::Button::create(ui::Button::Type::Custom);
        button->setTag(kButtonTagBase + static_cast<int>(i));
        button->setBackgroundColor(ui::Color::white());
        button->setTintColor(kPlain);
        button->titleLabel()->setFont(ui::Font::system(12));
        button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
        button->addTarget(ui::Control::Event::TouchUpInside,
                          base::bindWeak(this, &JNVIPCarTypeSelectView::didSelectedTypeBySender));
        const std::string icon = i < iconNames.size() ? iconNames[i] : std::string();
        // A template image is drawn in the button's tint colour, which lets setSelectedIndex()
        // recolour the icon without a second image.
        if (auto image = ui::Image::named(icon))
            button->setImage(image->withRenderingMode(ui::Image::RenderingMode::AlwaysTemplate));
        button->setTitle(titles[i]);
        button->setTitleColor(kPlain);
        button->setTitleColor(kChosen, ui::Control::Selected);
        buttonsView_->addSubview(button);
        button->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top().bottom().equalToSuperview();
            make.width().equalTo(width);
            if (previous) {
                make.left().equalTo(previous, Attr::Right);
            } else {
                make.left().equalToSuperview();
            }
        });
        // The image above the title.
        const double imageWidth = button->imageView()->intrinsicContentSize().width;
        // Both widths depend on the image, font and title, so they are measured after those are
        // set.
        const double titleWidth = button->titleLabel()->intrinsicContentSize().width;
        // Image and title start side by side; each moves by half the other's width to reach the
        // common centre. With an image 30 wide and a title 36 wide, the image goes 18 right and
        // the title 15 left, and both centres land at 33 of 66. The top insets then part them
        // vertically.
        button->setImageEdgeInsets({-20, titleWidth / 2, 0, -titleWidth / 2});
        button->setTitleEdgeInsets({25, -imageWidth / 2, 0, imageWidth / 2});
        button->layoutIfNeeded();
        previous = button;
    }
    // Runs before the price label exists, hence the null check in setSelectedIndex(). The factory
    // has not returned yet, so no delegate is set and this first choice goes unreported.
    setSelectedIndex(0);

    priceLabel_ = ui::Label::create();
    priceLabel_->setFont(ui::Font::system(14));
    priceLabel_->setText(kEstimating);
    addSubview(priceLabel_);
    priceLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(buttonsView_, Attr::Bottom).offset(6);
    });

    privacyButton_ = ui::Button::create(ui::Button::Type::Custom);
    privacyButton_->setTitle("车型及计价规则");
    privacyButton_->titleLabel()->setFont(ui::Font::system(10));
    privacyButton_->setImage(ui::Image::named("notice_icon"));
    privacyButton_->setTitleColor(ui::Color::gray(0.639));
    privacyButton_->addTarget(
        ui::Control::Event::TouchUpInside,
        base::bindWeak(this, &JNVIPCarTypeSelectView::didClickedPrivacyButton));
    addSubview(privacyButton_);
    privacyButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(priceLabel_, Attr::Bottom);
    });
}

// Looks among the direct children of the row. Gives null before the row is built and for an index
// without a button, such as the initial -1, which would be tag 40999.
std::shared_ptr<ui::Button> JNVIPCarTypeSelectView::classButton(long index) const {
    if (!buttonsView_) return nullptr;
    for (const auto& v : buttonsView_->subviews())
        if (v->tag() == kButtonTagBase + index) return std::dynamic_pointer_cast<ui::Button>(v);
    return nullptr;
}

void JNVIPCarTypeSelectView::setSelectedIndex(long index) {
    // A tap on the chosen class ends here, so a price already shown stays and the delegate is not
    // asked again.
    if (index == selectedIndex_) return;
    // The shown amount belonged to the class being left.
    if (priceLabel_) {
        priceLabel_->setText(kEstimating);
        setNeedsLayout();
    }
    if (auto chosen = classButton(index)) {
        chosen->setSelected(true);
        chosen->setTintColor(kChosen);
        chosen->setBackgroundColor(ui::Color::gray(0.976));
    }
    // On the first choice selectedIndex_ is still -1, so there is no button to reset.
    if (auto before = classButton(selectedIndex_)) {
        before->setSelected(false);
        before->setTintColor(kPlain);
        before->setBackgroundColor(ui::Color::white());
    }
    selectedIndex_ = index;
    // Comes last so that a delegate which calls setPrice() at once does not have its amount
    // overwritten by the waiting text.
    if (auto d = delegate.lock()) d->JNVIPCarTypeSelectViewDidSelectVIPCarType(*this, index);
}

void JNVIPCarTypeSelectView::setPrice(float price) {
    price_ = price;
    const std::string amount = base::Format::fixed(price, 2);
    // The ranges are start and length in UTF-16 units, and the signs around the amount take one
    // unit each. For 23.5 the amount is "23.50", so the ranges are 0 for 1, 1 for 5 and 6 for 1.
    priceLabel_->setAttributedText("约" + amount + "元",
                                   {{0, 1, kPriceText, std::nullopt},
                                    {1, ui::utf16::length(amount), Theme::green(), std::nullopt},
                                    {1 + ui::utf16::length(amount), 1, kPriceText, std::nullopt}});
    // The line is sized by its text: a longer amount must not be cut off.
    setNeedsLayout();
}

void JNVIPCarTypeSelectView::didSelectedTypeBySender(ui::View& sender) {
    if (!dynamic_cast<ui::Button*>(&sender)) return;
    setSelectedIndex(sender.tag() - kButtonTagBase);
}

void JNVIPCarTypeSelectView::didClickedPrivacyButton() {
    if (auto d = delegate.lock()) d->JNVIPCarTypeSelectViewDidClickedPrivacyButton(*this);
}
