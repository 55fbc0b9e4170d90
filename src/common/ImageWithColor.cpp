/*
 * Hands the colour to the platform's image factory and returns its result.
 */
#include "src/common/ImageWithColor.h"

ui::ImagePtr imageWithColor(const ui::Color& color) {
    return ui::Image::filled(color);
}
