/*
 * Styles the navigation bar once, when the controller's view loads, so screens pushed later share
 * the look.
 */
#include "src/screens/BaseNavViewController.h"
#include "src/common/Theme.h"

void BaseNavViewController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    auto bar = navigationBar();
    bar->setTranslucent(false);
    bar->setBarTintColor(Theme::green());
    bar->setTitleTextAttributes(ui::Color::white(), ui::Font::boldSystem(20));
    bar->setTintColor(ui::Color::white());
}
