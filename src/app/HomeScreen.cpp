/*
 * Hands out the home page as a plain view controller.
 */
#include "src/screens/HomeScreen.h"

#include "src/ride/HomePageViewController.h"

std::shared_ptr<ui::ViewController> makeHomeScreen() {
    return HomePageViewController::create();
}
