#pragma once

#include <memory>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

// One finger on the screen, in window coordinates. The window hands the same touch to the view
// it began on and to the gesture recognisers above it.
struct Touch {
    enum class Phase { Began, Moved, Ended, Cancelled };
    Phase phase = Phase::Began;
    Point windowLocation;
    Point previousWindowLocation;
    Point startWindowLocation;
    int tapCount = 1;
    std::weak_ptr<View> view;  // the view the touch began on

    // The touch's position in `view`'s own coordinates.
    Point locationIn(const View& view) const;
    Point previousLocationIn(const View& view) const;
};

}  // namespace ui
