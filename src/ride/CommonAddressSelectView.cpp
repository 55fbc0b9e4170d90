/*
 * Builds three equal address buttons with thin lines between them and one along the bottom, and
 * turns a tap into a MapModel for the delegate. The button's tag, less kButtonTagBase, is the
 * index that PassengerAddress takes, so the order of titles and images must match the order of the
 * stored addresses.
 */
#include "src/ride/CommonAddressSelectView.h"

#include "platform/base/Bind.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/Screen.h"
#include "src/ride/PassengerAddress.h"

using Attr = ui::ConstraintMaker::Attr;

CommonAddressSelectView::CommonAddressSelectView() : ui::View(ui::Rect{}) {}

// Views must come from here: the constructor leaves the strip empty, and build() needs an owned
// object for its weak tap bindings.
std::shared_ptr<CommonAddressSelectView> CommonAddressSelectView::create() {
    auto bar = std::make_shared<CommonAddressSelectView>();
    bar->build();
    return bar;
}

void CommonAddressSelectView::build() {
    const double S = ui::Screen::width();
    const char* titles[] = {"家  ", "公司", "常用"};
    const char* images[] = {"address_icon_home", "address_icon_bussiness", "address_icon_common"};
    std::shared_ptr<ui::Button> previous;
    for (int i = 0; i < 3; ++i) {
        // Drawn from the second round on, which gives two lines for three buttons. Each line is
        // tied to the right edge of the button before it, which must already be in the strip.
        if (previous) {
            auto line = ui::View::create();
            line->setBackgroundColor(ui::Color::gray(0.827));
            addSubview(line);
            line->makeConstraints([&](ui::ConstraintMaker& make) {
                make.top().bottom().equalToSuperview();
                make.width().equalTo(0.5);
                make.right().equalTo(previous, Attr::Right);
            });
        }
        auto button = ui::Button::create(ui::Button::Type::Custom);
        button->setTag(kButtonTagBase + i);
        button->setTitle(titles[i]);
        button->setTitleColor(ui::Color::black());
        button->titleLabel()->setFont(ui::Font::system(15));
        button->setImage(ui::Image::named(images[i]));
        button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
        // The insets run top, left, bottom, right and leave the icon 25 points of width on any
        // screen: with S = 375 a column is 125 wide, less 22 on the left and 78 on the right.
        button->setImageEdgeInsets({15, 22, 15, S / 3 - 47});
        button->setTitleEdgeInsets({15, -25, 15, 0});
        button->addTarget(ui::Control::Event::TouchUpInside,
                          base::bindWeak(this, &CommonAddressSelectView::didSelectedAddress));
        addSubview(button);
        button->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top().bottom().equalToSuperview();
            make.width().equalTo(S / 3);
            // The first button starts at the strip's left edge and each later one where its
            // neighbour ends, so the columns follow one another without computed positions.
            if (previous) {
                make.left().equalTo(previous, Attr::Right);
            } else {
                make.left().equalToSuperview();
            }
        });
        previous = button;
    }
    auto bottom = ui::View::create();
    bottom->setBackgroundColor(ui::Color::gray(0.894));
    addSubview(bottom);
    bottom->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().right().bottom().equalToSuperview();
        make.height().equalTo(0.5);
    });
}

// Searches by tag because the lines are subviews too, so a position among the subviews is not a
// button index. Gives null for an index without a button.
std::shared_ptr<ui::Button> CommonAddressSelectView::addressButton(int index) const {
    for (const auto& v : subviews())
        if (v->tag() == kButtonTagBase + index) return std::dynamic_pointer_cast<ui::Button>(v);
    return nullptr;
}

void CommonAddressSelectView::didSelectedAddress(ui::View& sender) {
    const int kind = sender.tag() - kButtonTagBase;
    if (kind < 0 || kind > 2) return;
    const PassengerAddress address = PassengerAddress::of(kind);
    auto place = std::make_shared<MapModel>();
    // The stored text serves as both name and address, and is passed on even when it is empty or
    // the unset marker.
    place->mAddress = place->mName = address.text;
    // Narrowing to float keeps about seven significant digits; near longitude 116 the rounding is
    // at most about 0.000004 degrees.
    place->mLatitude = static_cast<float>(address.latitude());
    place->mLongitude = static_cast<float>(address.longitude());
    if (auto d = delegate.lock()) d->commonAddressSelectViewDidSelectedAddress(*this, place);
}
