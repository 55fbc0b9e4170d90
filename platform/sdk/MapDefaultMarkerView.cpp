/*
 * Draws a 16 by 24 pin, a red disc over a triangle with a white dot, and shifts the view so that
 * its tip sits on the coordinate.
 */
#include "platform/sdk/MapDefaultMarkerView.h"

namespace sdk {

MapDefaultMarkerView::MapDefaultMarkerView(std::shared_ptr<MapMarker> marker)
    : MapMarkerView(std::move(marker), kReuseIdentifier) {
    drawsItself_ = true;
    setBounds({0, 0, 16, 24});
    // The pin's tip, not its middle, marks the point.
    setCenterOffset({0, -12});
}

void MapDefaultMarkerView::draw(ui::DrawContext& context, const ui::Rect&) {
    context.setFillColor(ui::Color::rgb(0.86, 0.16, 0.16));
    context.beginPath();
    context.addEllipse({0, 0, 16, 16});
    context.fillPath();
    context.beginPath();
    // The triangle starts at 12, inside the disc that reaches down to 16, so no gap shows.
    context.moveTo({3, 12});
    context.lineTo({8, 24});
    context.lineTo({13, 12});
    context.closePath();
    context.fillPath();
    context.setFillColor(ui::Color::white());
    context.beginPath();
    context.addEllipse({5, 5, 6, 6});
    context.fillPath();
}

}  // namespace sdk
