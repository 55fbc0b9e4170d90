#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Screen.h"

// The app's own colours, named once: the green of the bars and the confirm buttons, the orange of
// the figures on the waiting screens, and the light grey behind forms and under the home screen's
// bottom bars. Sizes given for a 375-point-wide screen scale with the screen's width.
struct Theme {
    static ui::Color green() { return ui::Color::rgb(0.133, 0.659, 0.173); }
    static ui::Color backgroundGrey() { return ui::Color::rgb255(244, 244, 244); }
    static ui::Color orange() { return ui::Color::rgb(0.941, 0.612, 0.157); }
    static double scaled(double points) { return points * ui::Screen::width() / 375; }
};
