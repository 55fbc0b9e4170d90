#pragma once

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// The home screen that moving on from the launch advertisement shows, as the root of the app's
// navigation controller, and that a flow leading home presents again. The screen itself sits in
// a folder above the screen bases, so the app registers how it is made at start-up and the
// screens here ask for it through this class.
class HomeScreen {
  public:
    using Maker = std::function<std::shared_ptr<ui::ViewController>()>;

    // None forgets the maker.
    static void setMaker(Maker maker);

    // A new home screen. Throws std::logic_error when no maker was registered: a start-up that
    // forgot it must stop on the spot, not show a blank screen.
    static std::shared_ptr<ui::ViewController> make();
};
