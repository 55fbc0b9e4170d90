#pragma once

#include <memory>

namespace ui {
class ViewController;
}

// The home screen that moving on from the launch advertisement shows, as the root of the app's
// navigation controller.
std::shared_ptr<ui::ViewController> makeHomeScreen();
