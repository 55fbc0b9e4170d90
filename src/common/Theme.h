#pragma once

#include "platform/ui/Color.h"

// The app's own colours, named once: the green of the bars and the confirm buttons, and the
// light grey behind forms and under the home screen's bottom bars.
struct Theme {
    static ui::Color green() { return ui::Color::rgb(0.133, 0.659, 0.173); }
    static ui::Color backgroundGrey() { return ui::Color::rgb255(244, 244, 244); }
};
