/*
 * Packs a colour into one 32-bit number, with red in the highest byte and alpha in the lowest.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>

namespace ui {

std::uint32_t Color::toRGBA8() const {
    auto c = [](double v) {
        // Clamping comes first because a value above 1 would spill into the neighbouring byte.
        // Halves round up: 0.5 gives 127.5, stored as 128.
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    return (c(red) << 24) | (c(green) << 16) | (c(blue) << 8) | c(alpha);
}

}  // namespace ui
