#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The main screen's metrics: 375 x 667 points at scale 2 unless a test or the host sets other.
class Screen {
  public:
    static Rect bounds();
    static double width() { return bounds().width(); }
    static double height() { return bounds().height(); }
    static double scale();
    static void setSize(Size size);
    static void setScale(double scale);
    static void reset();
};

}  // namespace ui
