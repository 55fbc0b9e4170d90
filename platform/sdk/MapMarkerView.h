#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace sdk {

class MapMarker;
class MapView;

// The view of one marker. It stands centred on the marker's point, moved by `centerOffset`;
// its image fills its bounds in its content mode. Views are reused by identifier: a view taken
// off the map waits in the map's queue for the next marker of its kind.
class MapMarkerView : public ui::View {
  public:
    MapMarkerView(std::shared_ptr<MapMarker> marker, std::string reuseIdentifier);
    const char* kind() const override { return "MapMarkerView"; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    std::shared_ptr<MapMarker> marker() const { return marker_.lock(); }
    void setMarker(std::shared_ptr<MapMarker> marker) { marker_ = marker; }

    ui::ImagePtr image() const { return imageView_->image(); }
    void setImage(ui::ImagePtr image);
    ui::Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(ui::Point offset);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }

    // Called when the view comes out of the reuse queue for another marker.
    virtual void prepareForReuse() {}

    void layoutSubviews() override;
    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>& touches) override {}
    void touchesEnded(const std::vector<ui::Touch>& touches) override;
    void touchesCancelled(const std::vector<ui::Touch>& touches) override {}

  private:
    friend class MapView;
    std::weak_ptr<MapMarker> marker_;
    std::string reuseIdentifier_;
    std::shared_ptr<ui::ImageView> imageView_;
    ui::Point centerOffset_;
    bool selected_ = false;
    MapView* map_ = nullptr;
};

using MapMarkerViewPtr = std::shared_ptr<MapMarkerView>;

}  // namespace sdk
