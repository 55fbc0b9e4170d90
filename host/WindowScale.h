#pragma once

#include <QMargins>
#include <QSize>
#include <QString>

namespace host {

// How many pixels a point of the 375 x 667 phone screen takes in the window.
class WindowScale {
  public:
    static constexpr double kSmallest = 0.5;
    static constexpr double kLargest = 4;
    // The phone's own: for pictures drawn offscreen, where there is no screen to fit.
    static constexpr double kPhone = 2;
    // Room left around the window for its frame and title bar, which the window manager only
    // reports once the window is shown.
    static constexpr QMargins kFrame{8, 40, 8, 8};

    // The largest scale (a fraction, in hundredths) at which the window and its frame fit in
    // `available`, the screen's area less its panels; kSmallest at worst, kLargest at most;
    // kPhone for an empty size (no screen).
    static double fitting(QSize available);

    // `given` (the --scale option), else `environment` ($TAXI_WINDOW_SCALE), else fitting(); a
    // given text that is not a number from kSmallest to kLargest is said on stderr and skipped.
    static double chosen(const QString& given, const QString& environment, QSize available);
};

}  // namespace host
