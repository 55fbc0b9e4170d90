/*
 * Gives the navigation bar an opaque green background with white title and buttons as the view
 * loads.
 */
#include "src/app/BaseNavViewController.h"

void BaseNavViewController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    auto bar = navigationBar();
    bar->setTranslucent(false);
    bar->setBarTintColor(themeGreen());
    bar->setTitleTextAttributes(ui::Color::white(), ui::Font::boldSystem(20));
    bar->setTintColor(ui::Color::white());
}
