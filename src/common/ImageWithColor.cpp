#include "src/common/ImageWithColor.h"

namespace common {

ui::ImagePtr imageWithColor(const ui::Color& color) {
    return ui::Image::filled(color);
}

}  // namespace common
