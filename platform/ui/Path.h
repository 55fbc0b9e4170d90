#pragma once

#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

// A drawing path of straight segments (the only kind the app draws), rectangles and ellipses.
struct Path {
    enum class Kind { MoveTo, LineTo, Close, Rect, Ellipse };
    struct Element {
        Kind kind;
        Point point;  // MoveTo, LineTo
        Rect rect;    // Rect, Ellipse
        bool operator==(const Element&) const = default;
    };
    std::vector<Element> elements;
    bool operator==(const Path&) const = default;

    void moveTo(Point p) { elements.push_back({Kind::MoveTo, p, {}}); }
    void lineTo(Point p) { elements.push_back({Kind::LineTo, p, {}}); }
    void close() { elements.push_back({Kind::Close, {}, {}}); }
    void addRect(const Rect& r) { elements.push_back({Kind::Rect, {}, r}); }
    void addEllipse(const Rect& r) { elements.push_back({Kind::Ellipse, {}, r}); }
    bool isEmpty() const { return elements.empty(); }

    static Path rect(const Rect& r) {
        Path p;
        p.addRect(r);
        return p;
    }
};

}  // namespace ui
