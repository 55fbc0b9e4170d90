/*
 * Keeps the registered maker and bounds in function-local statics, built on first use; until
 * registerMaker has run, maker() returns an empty function, which must be tested before it is
 * called.
 */
#include "src/ride/CalledCarAnnotationView.h"

namespace {
CalledCarAnnotationView::Maker& storedMaker() {
    static CalledCarAnnotationView::Maker maker;
    return maker;
}
ui::Size& storedBounds() {
    static ui::Size bounds;
    return bounds;
}
}  // namespace

void CalledCarAnnotationView::registerMaker(Maker maker, ui::Size bounds) {
    storedMaker() = std::move(maker);
    storedBounds() = bounds;
}

const CalledCarAnnotationView::Maker& CalledCarAnnotationView::maker() {
    return storedMaker();
}

ui::Size CalledCarAnnotationView::viewBounds() {
    return storedBounds();
}
