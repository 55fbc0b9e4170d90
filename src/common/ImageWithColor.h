#pragma once

#include "platform/ui/Image.h"

namespace common {

// A one-pixel image of one colour, stretched by buttons as a background for a state.
ui::ImagePtr imageWithColor(const ui::Color& color);

}  // namespace common
