/*
 * Builds the row of three buttons and hands every tap to the delegate. create() makes the view and
 * then has buildButtons() add the buttons, lay them out and point them all at click(). The add and
 * ride-now buttons share one rounded container on the left, and the phone button fills the rest of
 * the row. The tags set here are what the receiver tells the buttons apart by, so they must stay
 * in step with the delegate's contract.
 */
#include "src/ride/ZRHomaPageFooterView.h"

#include "platform/base/Bind.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/Screen.h"
#include "src/common/ImageWithColor.h"
#include "src/common/Theme.h"

using Attr = ui::ConstraintMaker::Attr;

namespace {
const ui::Color kOrange = ui::Color::rgb255(255, 172, 30);
}  // namespace

// Leaves the three button pointers null; only create() fills them.
ZRHomaPageFooterView::ZRHomaPageFooterView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<ZRHomaPageFooterView> ZRHomaPageFooterView::create(ui::Rect frame) {
    auto view = std::make_shared<ZRHomaPageFooterView>(frame);
    view->buildButtons();
    return view;
}

void ZRHomaPageFooterView::buildButtons() {
    // Sizes are designed for a 375-point-wide screen and scaled by this factor: at 414 points it
    // is 1.104, so the 48-point height becomes about 53.
    const double f = ui::Screen::width() / 375;

    auto container = ui::View::create();
    container->setBackgroundColor(ui::Color::clear());
    container->layer().cornerRadius = 3;
    // Clipping to the container rounds the outer corners of the two buttons as one shape and keeps
    // their facing edges square.
    container->setClipsToBounds(true);
    addSubview(container);
    container->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalToSuperview().offset(20 * f);
        make.top().equalToSuperview();
        make.height().equalTo(48 * f);
        make.width().equalTo(223 * f);
    });

    btnAdd = ui::Button::create();
    btnAdd->setBackgroundColor(Theme::green());
    btnAdd->setBackgroundImage(imageWithColor(Theme::green()));
    btnAdd->setImage(ui::Image::named("quick_start_add"));
    btnAdd->setImageEdgeInsets({10 * f, 10 * f, 10 * f, 10 * f});
    btnAdd->setTag(1);
    container->addSubview(btnAdd);
    btnAdd->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().top().bottom().equalToSuperview();
        make.width().equalTo(48 * f);
    });

    btnNowUseCar = ui::Button::create();
    btnNowUseCar->setBackgroundImage(imageWithColor(Theme::green()));
    btnNowUseCar->setTitle("现在用车");
    btnNowUseCar->setTitleColor(ui::Color::white());
    btnNowUseCar->titleLabel()->setFont(ui::Font::system(18 * f));
    btnNowUseCar->setTag(2);
    container->addSubview(btnNowUseCar);
    btnNowUseCar->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().top().bottom().equalToSuperview();
        // The 2-point gap is not scaled and shows what lies behind the clear container. On a
        // 375-point screen this button gets 223 - 48 - 2 = 173 points.
        make.left().equalTo(btnAdd, Attr::Right).offset(2);
    });

    btnPhone = ui::Button::create();
    btnPhone->layer().cornerRadius = 3;
    btnPhone->setClipsToBounds(true);
    btnPhone->setBackgroundImage(imageWithColor(kOrange));
    btnPhone->setTitle("电话约车");
    btnPhone->setTitleColor(ui::Color::white());
    btnPhone->titleLabel()->setFont(ui::Font::system(18 * f));
    btnPhone->setTag(3);
    addSubview(btnPhone);
    btnPhone->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-20 * f);
        make.top().equalToSuperview();
        make.height().equalTo(48 * f);
        make.left().equalTo(container, Attr::Right).offset(10 * f);
    });

    // Runs last because the list copies the pointers, which must already be set.
    for (const auto& button : {btnAdd, btnNowUseCar, btnPhone})
        button->addTarget(ui::Control::Event::TouchUpInside, this, &ZRHomaPageFooterView::click);
}

void ZRHomaPageFooterView::click(ui::Button& button) {
    if (auto d = delegate.lock()) d->ClickHomePageFooterViewWhickButton(base::sharedFrom(&button));
}
