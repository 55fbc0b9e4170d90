#pragma once

#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Path.h"

namespace ui {

// One recorded drawing step. The host's painter replays a view's list in the view's own
// coordinates: Save/Restore push and pop the clip, Clip intersects it with the path. Strokes end
// flat at their end points (no cap added beyond them) with mitred joins, as a drawing context's
// defaults are: the star control fills part of a star with one thick stroke that must stop at its
// end point.
struct DrawOp {
    enum class Kind { Save, Restore, Clip, Fill, Stroke, Clear, Image };
    Kind kind;
    Path path;             // Clip, Fill, Stroke
    Color color;           // Fill, Stroke
    double lineWidth = 1;  // Stroke
    Rect rect;             // Clear, Image
    ImagePtr image;        // Image
};

using DisplayList = std::vector<DrawOp>;

// The drawing context handed to a view's draw step. It records what the view draws instead of
// painting pixels, so tests can read the drawing and the host can paint it at any scale.
class DrawContext {
  public:
    void saveState();
    void restoreState();

    void setStrokeColor(const Color& c) { state_.stroke = c; }
    void setFillColor(const Color& c) { state_.fill = c; }
    void setLineWidth(double w) { state_.lineWidth = w; }

    // The current path, consumed by strokePath/fillPath/clip.
    void beginPath() { path_ = {}; }
    void moveTo(Point p) { path_.moveTo(p); }
    void lineTo(Point p) { path_.lineTo(p); }
    void closePath() { path_.close(); }
    void addRect(const Rect& r) { path_.addRect(r); }
    void addEllipse(const Rect& r) { path_.addEllipse(r); }
    void addPath(const Path& p);

    void strokePath();
    void fillPath();
    void clip();
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void clearRect(const Rect& r);
    void drawImage(const ImagePtr& image, const Rect& r);

    const DisplayList& ops() const { return ops_; }
    DisplayList take() { return std::move(ops_); }

  private:
    struct State {
        Color stroke = Color::black();
        Color fill = Color::black();
        double lineWidth = 1;
    };
    State state_;
    std::vector<State> saved_;
    Path path_;
    DisplayList ops_;
};

}  // namespace ui
