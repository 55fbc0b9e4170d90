#pragma once

#include <cstdint>

namespace ui {

// A colour as red, green, blue and alpha fractions from 0 to 1.
struct Color {
    double red = 0, green = 0, blue = 0, alpha = 1;
    bool operator==(const Color&) const = default;

    static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    // From 0-255 components, as designers give them.
    static Color rgb255(double r, double g, double b, double a = 1) {
        return {r / 255.0, g / 255.0, b / 255.0, a};
    }
    static Color gray(double white, double a = 1) { return {white, white, white, a}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color red_() { return {1, 0, 0, 1}; }
    static Color lightGray() { return gray(2.0 / 3.0); }
    static Color darkGray() { return gray(1.0 / 3.0); }
    static Color grayColor() { return gray(0.5); }
    // The platform's default tint of system buttons and controls.
    static Color systemBlue() { return {0.0, 122 / 255.0, 1.0, 1}; }

    Color withAlpha(double a) const { return {red, green, blue, a}; }
    bool isClear() const { return alpha <= 0; }
    // 8-bit RGBA, rounded, for pixels.
    std::uint32_t toRGBA8() const;
};

}  // namespace ui
