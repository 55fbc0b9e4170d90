#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Timer.h"
#include "platform/sdk/MapCoordinate.h"
#include "platform/sdk/MapMarker.h"
#include "platform/sdk/MapMarkerView.h"
#include "platform/sdk/MapProjection.h"
#include "platform/sdk/MapViewDelegate.h"
#include "platform/sdk/PositionClient.h"
#include "platform/ui/View.h"

namespace sdk {

// The sandbox map: a Web Mercator view of a 256-point world at zoom 0, drawn as a plain grid
// (there are no tiles), with marker views placed over it.
//
// The camera's getters give back exactly what was last set; an animation only changes what is
// drawn (`presentation...()`), and ends exactly on its target. The region report follows the
// rules in MapViewDelegate: changes made in code during one turn fold into one report, posted
// to the run loop and delivered when no camera animation runs, to whoever is the delegate then.
class MapView : public ui::View, public PositionClientDelegate {
  public:
    enum class UserTrackingMode { None = 0, Follow = 1, FollowWithHeading = 2 };
    enum class MapType { Standard = 0, Satellite = 1, Night = 2 };

    static constexpr double kMinZoomLevel = 3;
    static constexpr double kMaxZoomLevel = 20;
    static constexpr double kAnimationSeconds = 0.3;

    explicit MapView(ui::Rect frame = {});
    ~MapView() override;
    static std::shared_ptr<MapView> create(ui::Rect frame = {});
    const char* kind() const override { return "MapView"; }

    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }

    // Camera.
    MapCoordinate centerCoordinate() const { return center_; }
    void setCenterCoordinate(MapCoordinate center, bool animated = false);
    double zoomLevel() const { return zoom_; }
    void setZoomLevel(double zoomLevel, bool animated = false);
    // What is drawn now (the model values once no animation runs).
    MapCoordinate presentationCenterCoordinate() const;
    double presentationZoomLevel() const;
    bool isAnimatingCamera() const;
    // Moves and zooms so that every one of the markers is inside the view.
    void showMarkers(const std::vector<std::shared_ptr<MapMarker>>& markers, bool animated);

    // Between coordinates and points of this view, with the camera as drawn now.
    ui::Point pointForCoordinate(MapCoordinate coordinate) const;
    MapCoordinate coordinateForPoint(ui::Point point) const;

    // Markers. Adding a marker already on the map does nothing; removing one sends its view to
    // the reuse queue.
    void addMarker(const std::shared_ptr<MapMarker>& marker);
    void addMarkers(const std::vector<std::shared_ptr<MapMarker>>& markers);
    void removeMarker(const std::shared_ptr<MapMarker>& marker);
    void removeMarkers(const std::vector<std::shared_ptr<MapMarker>>& markers);
    const std::vector<std::shared_ptr<MapMarker>>& markers() const { return markers_; }
    MapMarkerViewPtr viewForMarker(const MapMarker& marker) const;
    MapMarkerViewPtr dequeueReusableMarkerView(const std::string& reuseIdentifier);
    std::size_t reuseQueueSize(const std::string& reuseIdentifier) const;
    // Selects the marker as a tap on its view does, and reports it.
    void selectMarker(const std::shared_ptr<MapMarker>& marker);

    // The map's own user location, shown and followed only when switched on.
    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows);
    std::optional<PositionFix> userLocation() const { return userLocation_; }
    UserTrackingMode userTrackingMode() const { return trackingMode_; }
    void setUserTrackingMode(UserTrackingMode mode) { trackingMode_ = mode; }

    // Settings kept for the owner; the sandbox draws none of them.
    bool showsScale = true;
    bool showsCompass = true;
    bool rotateEnabled = true;
    bool rotateCameraEnabled = true;
    bool customizeUserLocationAccuracyCircle = false;
    MapType mapType = MapType::Standard;
    // The logo's centre; bottom left until set.
    ui::Point logoCenter() const;
    void setLogoCenter(ui::Point center);

    // A user's drag, as the touches make it (tests call these directly): the map follows the
    // finger and reports once, when the drag ends.
    void beginUserDrag();
    void userDragBy(ui::Point delta);
    void endUserDrag();
    bool isDragging() const { return dragging_; }

    void layoutSubviews() override;
    void draw(ui::DrawContext& context, const ui::Rect& rect) override;
    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>& touches) override;
    void touchesCancelled(const std::vector<ui::Touch>& touches) override;

    void positionClientDidUpdate(PositionClient& client, const PositionFix& fix) override;
    void positionClientDidFail(PositionClient& client, const std::string& error) override;

  private:
    friend class MapMarker;
    friend class MapMarkerView;

    // One animated camera property: from the value drawn when it started to the model value.
    struct Track {
        double start = 0;
        bool active = false;
    };

    void markerMoved(MapMarker& marker);
    void placeMarkerView(MapMarkerView& view) const;
    void placeAllMarkerViews();
    void userTappedMarkerView(MapMarkerView& view);
    MapMarkerViewPtr makeView(const std::shared_ptr<MapMarker>& marker);
    double progress(const Track& track) const;
    void startAnimating(Track& track);
    void animationTick();

    void cameraChanged(bool animated);
    void postRegionReport();
    void deliverRegionReport();

    std::weak_ptr<MapViewDelegate> delegate_;
    MapCoordinate center_;
    double zoom_ = 10;
    // Where the drawn camera started from when each animation began.
    MapCoordinate centerFrom_;
    double zoomFrom_ = 10;
    Track centerTrack_;
    Track zoomTrack_;
    base::Timer animationTimer_;

    std::vector<std::shared_ptr<MapMarker>> markers_;
    std::map<const MapMarker*, MapMarkerViewPtr> views_;
    std::map<std::string, std::vector<MapMarkerViewPtr>> reuseQueue_;

    bool showsUserLocation_ = false;
    std::shared_ptr<PositionClient> ownPosition_;
    std::optional<PositionFix> userLocation_;
    UserTrackingMode trackingMode_ = UserTrackingMode::None;
    std::optional<ui::Point> logoCenter_;

    bool reportOwed_ = false;
    bool reportPosted_ = false;
    bool willChangeSent_ = false;
    bool reportAnimated_ = false;

    bool dragging_ = false;
    bool touchDown_ = false;
    ui::Point touchStart_;
};

}  // namespace sdk
