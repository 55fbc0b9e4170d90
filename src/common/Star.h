/*
 * Keeps a star's three colours, fill mode, fraction and size as its own values, which the getters
 * return by value. The constructor takes two colours, the origin and the size; border, mode and
 * fraction start from defaults and change through their setters.
 */
#pragma once

#include <memory>

#include "platform/ui/View.h"

// One drawn star, filled to a fraction (`currentValue`) from the left (mode 1), the bottom (2)
// or the bottom-left corner (3); any other mode draws no fill.
class Star : public ui::View {
  public:
    Star(const ui::Color& color, const ui::Color& fillColor, ui::Point origin, double size);
    static std::shared_ptr<Star> starWithColor(const ui::Color& color, const ui::Color& fillColor,
                                               ui::Point origin, double size) {
        return std::make_shared<Star>(color, fillColor, origin, size);
    }
    const char* kind() const override { return "Star"; }

    ui::Color color() const { return color_; }
    void setColor(const ui::Color& c);
    ui::Color fillColor() const { return fillColor_; }
    void setFillColor(const ui::Color& c);
    ui::Color borderColor() const { return borderColor_; }
    void setBorderColor(const ui::Color& c);
    int fillMode() const { return fillMode_; }
    void setFillMode(int m);
    double currentValue() const { return currentValue_; }
    void setCurrentValue(double v);
    double size() const { return size_; }
    void setSize(double s);

    void draw(ui::DrawContext& context, const ui::Rect& rect) override;

  private:
    // A new star has a white border, mode 1 and fraction 0, so no part is filled until
    // setCurrentValue raises it.
    ui::Color color_, fillColor_, borderColor_ = ui::Color::white();
    int fillMode_ = 1;
    double currentValue_ = 0;
    // Has no default, so the constructor must set it.
    double size_;
};
