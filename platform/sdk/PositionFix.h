#pragma once

#include "platform/sdk/MapCoordinate.h"

namespace sdk {

// One position fix of the position client.
struct PositionFix {
    MapCoordinate coordinate;
    double horizontalAccuracy = 10.0;  // metres
    double timestamp = 0.0;            // run-loop clock seconds
};

}  // namespace sdk
