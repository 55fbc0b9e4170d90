/*
 * Keeps the screen's size and scale as values shared by the whole process; the setters replace
 * them and reset restores the starting numbers.
 */
#include "platform/ui/Screen.h"

namespace ui {

namespace {
Size screenSize{375, 667};
double screenScale = 2;
}  // namespace

Rect Screen::bounds() {
    return {{0, 0}, screenSize};
}
double Screen::scale() {
    return screenScale;
}
void Screen::setSize(Size size) {
    screenSize = size;
}
void Screen::setScale(double scale) {
    screenScale = scale;
}
void Screen::reset() {
    screenSize = {375, 667};
    screenScale = 2;
}

}  // namespace ui
