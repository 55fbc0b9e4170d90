/*
 * Keeps one function for the whole process and calls it anew for each home screen asked for.
 */
#include "src/screens/HomeScreen.h"

#include <stdexcept>

namespace {
// The static is built on first call, so a maker can be registered from any start-up code.
HomeScreen::Maker& registered() {
    static HomeScreen::Maker maker;
    return maker;
}
}  // namespace

void HomeScreen::setMaker(Maker maker) {
    registered() = std::move(maker);
}

std::shared_ptr<ui::ViewController> HomeScreen::make() {
    if (!registered())
        throw std::logic_error("no home screen maker: the app registers one at start-up");
    return registered()();
}
