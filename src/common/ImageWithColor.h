#pragma once

#include "platform/ui/Image.h"

// A one-pixel image of one colour, stretched by buttons as a background for a state.
ui::ImagePtr imageWithColor(const ui::Color& color);
