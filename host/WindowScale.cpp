#include "host/WindowScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/Screen.h"

namespace host {

namespace {

// The text as a scale, or 0 when it is none (empty, not a number, out of range).
double parsed(const QString& text, const char* from) {
    if (text.isEmpty()) return 0;
    bool ok = false;
    const double scale = text.toDouble(&ok);
    if (ok && scale >= WindowScale::kSmallest && scale <= WindowScale::kLargest) return scale;
    std::fprintf(stderr, "taxi-passenger: %s \"%s\" is not a scale from %g to %g; ignored\n", from,
                 qPrintable(text.left(40)), WindowScale::kSmallest, WindowScale::kLargest);
    return 0;
}

}  // namespace

double WindowScale::fitting(QSize available) {
    if (available.isEmpty()) return kPhone;
    const double width = available.width() - kFrame.left() - kFrame.right();
    const double height = available.height() - kFrame.top() - kFrame.bottom();
    const double fits = std::min(width / ui::Screen::width(), height / ui::Screen::height());
    // Rounded down, so the window's rounded size still fits.
    const double hundredths = std::floor(fits * 100) / 100;
    return std::isfinite(hundredths) ? std::clamp(hundredths, kSmallest, kLargest) : kSmallest;
}

double WindowScale::chosen(const QString& given, const QString& environment, QSize available) {
    if (const double scale = parsed(given, "--scale")) return scale;
    if (const double scale = parsed(environment, "TAXI_WINDOW_SCALE")) return scale;
    return fitting(available);
}

}  // namespace host
