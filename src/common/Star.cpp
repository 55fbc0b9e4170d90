/*
 * Draws one star that can be filled in part. The setters store a value and ask for a redraw, and
 * draw() reads them all when it runs. It strokes the border, clips to the outline, paints the base
 * colour and lays the fill colour over it as one very thick line, whose length follows the current
 * value.
 */
#include "src/common/Star.h"

#include <cmath>

Star::Star(const ui::Color& color, const ui::Color& fillColor, ui::Point origin, double size)
    : ui::View(ui::Rect{origin.x, origin.y, size, size}),
      color_(color),
      fillColor_(fillColor),
      size_(size) {
    drawsItself_ = true;
    setBackgroundColor(ui::Color::clear());
    setClipsToBounds(true);
}

void Star::setColor(const ui::Color& c) {
    color_ = c;
    setNeedsDisplay();
}
void Star::setFillColor(const ui::Color& c) {
    fillColor_ = c;
    setNeedsDisplay();
}
void Star::setBorderColor(const ui::Color& c) {
    borderColor_ = c;
    setNeedsDisplay();
}
void Star::setFillMode(int m) {
    fillMode_ = m;
    setNeedsDisplay();
}
void Star::setCurrentValue(double v) {
    currentValue_ = v;
    setNeedsDisplay();
}
// Keeps the origin and makes the frame square; draw() takes its measure from the rectangle it is
// given, not from size_.
void Star::setSize(double s) {
    size_ = s;
    setFrame({frame().origin, {s, s}});
    setNeedsDisplay();
}

void Star::draw(ui::DrawContext& ctx, const ui::Rect& rect) {
    const double s = rect.width();
    ctx.clearRect(rect);
    // Ten corners as fractions of the width, tips and notches in turn, starting at the left tip.
    const ui::Point outline[] = {{0, 0.4 * s},       {0.4 * s, 0.4 * s},  {0.5 * s, 0},
                                 {0.6 * s, 0.4 * s}, {s, 0.4 * s},        {0.68 * s, 0.6 * s},
                                 {0.8 * s, s},       {0.5 * s, 0.73 * s}, {0.2 * s, s},
                                 {0.32 * s, 0.6 * s}};
    ui::Path path;
    path.moveTo(outline[0]);
    for (int i = 1; i < 10; ++i) path.lineTo(outline[i]);
    path.close();

    // Saved so that the clip and colours set below end with restoreState.
    ctx.saveState();
    ctx.setLineWidth(1);
    ctx.setStrokeColor(borderColor_);
    ctx.addPath(path);
    ctx.strokePath();
    // Added again for the clip, after the border is stroked. As the border comes first, an opaque
    // base colour covers its inner half.
    ctx.addPath(path);
    ctx.clip();
    ctx.setFillColor(color_);
    ctx.fillRect(rect);

    const double v = currentValue_;
    ui::Point from{0, 0}, to{0, 0};
    // Mode 1 fills from the left, 2 from the bottom, 3 from the lower left corner towards the
    // upper right. With s = 20 and v = 0.5, mode 1 runs from x = 0 to 10 and paints the left half.
    // In other modes both ends are the same point, so the line has no length.
    switch (fillMode_) {
        case 1:
            from = {0, 0.5 * s}, to = {s * v, 0.5 * s};
            break;
        case 2:
            from = {0.5 * s, s}, to = {0.5 * s, s - s * v};
            break;
        case 3:
            from = {0, s};
            to = v > 0 ? ui::Point{s * v / 1.07, s - s * v / std::sqrt(2.0)} : ui::Point{0, s};
            break;
        default:
            break;
    }
    // The line reaches s to either side of its middle, enough to cover the star's whole height or
    // width.
    ctx.setLineWidth(2 * s);
    ctx.setStrokeColor(fillColor_);
    ctx.moveTo(from);
    ctx.lineTo(to);
    ctx.strokePath();
    ctx.restoreState();
}
