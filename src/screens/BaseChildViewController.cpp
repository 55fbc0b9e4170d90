/*
 * Gives a pushed screen an opaque bar and a back button whose tap goes to
 * backButtonClickedAction(), which pops the screen with animation.
 */
#include "src/screens/BaseChildViewController.h"

#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

void BaseChildViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    if (auto nav = navigationController()) nav->navigationBar()->setTranslucent(false);
    initBackNavigationItem();
}

void BaseChildViewController::initBackNavigationItem() {
    auto back = ui::Button::create(ui::Button::Type::Custom, {0, 0, 30, 44});
    back->setImage(ui::Image::named("back.png"));
    // Insets of 6 above and 8 below leave a 30 by 30 area of the 30 by 44 button for the image.
    back->setImageEdgeInsets({6, 0, 8, 0});
    back->addTarget(ui::Control::Event::TouchUpInside, this,
                    &BaseChildViewController::backButtonClickedAction);
    navigationItem().setLeftBarButtonItems(
        {ui::BarButtonItem::fixedSpace(-8), ui::BarButtonItem::withCustomView(back)});
}

void BaseChildViewController::backButtonClickedAction() {
    // Does nothing when the screen is not in a navigation controller.
    if (auto nav = navigationController()) nav->popViewController(true);
}
