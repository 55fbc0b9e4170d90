#pragma once

#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Path.h"

namespace ui {

// The look of a view's box beyond its background: rounded corners, border and shadow. Plain
// data that the painter reads; changing it needs no call.
struct Layer {
    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::black();
    // Clips subviews to the rounded box; the same as the view's clipsToBounds.
    bool masksToBounds = false;

    Color shadowColor = Color::black();
    Size shadowOffset{0, -3};
    double shadowOpacity = 0;  // 0: no shadow
    double shadowRadius = 3;
    std::optional<Path> shadowPath;

    bool operator==(const Layer&) const = default;
};

}  // namespace ui
