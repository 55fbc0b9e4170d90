#pragma once

#include "platform/sdk/MapMarkerView.h"

namespace sdk {

// The map's own view for a marker its owner did not give a view for: a red pin it draws itself.
class MapDefaultMarkerView : public MapMarkerView {
  public:
    static constexpr const char* kReuseIdentifier = "MapDefaultMarkerView";
    explicit MapDefaultMarkerView(std::shared_ptr<MapMarker> marker);
    const char* kind() const override { return "MapDefaultMarkerView"; }
    void draw(ui::DrawContext& context, const ui::Rect& rect) override;
};

}  // namespace sdk
