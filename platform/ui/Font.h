#pragma once

#include <string>

namespace ui {

// A font: the system face, regular or bold, at a size in points. The host maps it to a real
// face; the deterministic measurer in tests uses only the size.
struct Font {
    enum class Weight { Regular, Bold };
    Weight weight = Weight::Regular;
    double size = 17;
    bool operator==(const Font&) const = default;

    static Font system(double size) { return {Weight::Regular, size}; }
    static Font boldSystem(double size) { return {Weight::Bold, size}; }
    bool isBold() const { return weight == Weight::Bold; }
    double lineHeight() const { return size * 1.2; }
};

}  // namespace ui
