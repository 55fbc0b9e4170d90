#include "src/app/HomeScreen.h"

#include "src/app/BaseViewController.h"

// Until the home screen lands this is a plain screen titled as the home screen will be.
std::shared_ptr<ui::ViewController> makeHomeScreen() {
    auto home = std::make_shared<BaseViewController>();
    home->setTitle("72830打车");
    return home;
}
