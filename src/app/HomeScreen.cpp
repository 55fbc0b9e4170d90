#include "src/app/HomeScreen.h"

#include "src/ride/HomePageViewController.h"

std::shared_ptr<ui::ViewController> makeHomeScreen() { return HomePageViewController::create(); }
