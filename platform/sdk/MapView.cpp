/*
 * Draws a movable map and keeps a view placed for each marker on it. The camera is a target centre
 * and zoom, each with a track while it animates. Screen positions come from the presented values
 * in between, so whatever changes the camera or the bounds must place the marker views again.
 * Camera changes are gathered into one pair of region reports, which closes only when animation
 * and drag are over. Markers and their views point back at the map with raw pointers, which
 * removal and destruction clear.
 */
#include "platform/sdk/MapView.h"

#include <algorithm>
#include <cmath>

#include "platform/base/RunLoop.h"
#include "platform/sdk/MapDefaultMarkerView.h"

namespace sdk {

namespace {
constexpr double kTickSeconds = 1.0 / 30.0;
constexpr double kDragSlop = 5;
constexpr std::size_t kMaxQueuedViews = 256;

// Speeds up in the first half and slows down in the second: 0.25 gives 0.125, 0.5 gives 0.5 and
// 0.75 gives 0.875.
double eased(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}
}  // namespace

MapView::MapView(ui::Rect frame) : ui::View(frame) {
    drawsItself_ = true;
    setClipsToBounds(true);
}

// Markers and marker views can be held elsewhere and outlive the map, so none may keep pointing at
// it.
MapView::~MapView() {
    for (auto& marker : markers_) marker->map_ = nullptr;
    for (auto& [marker, view] : views_) view->map_ = nullptr;
}

std::shared_ptr<MapView> MapView::create(ui::Rect frame) {
    return std::make_shared<MapView>(frame);
}

// Camera ----------------------------------------------------------------------------------------

void MapView::setCenterCoordinate(MapCoordinate center, bool animated) {
    // Compared with the target, not with what is on screen, so asking again for the same target
    // does not restart its animation.
    if (center == center_) return;
    if (animated) {
        // Read before the target and track change, so a move that interrupts another starts from
        // where the map now appears.
        centerFrom_ = presentationCenterCoordinate();
        center_ = center;
        startAnimating(centerTrack_);
    } else {
        center_ = center;
        centerTrack_.active = false;
    }
    placeAllMarkerViews();
    setNeedsDisplay();
    cameraChanged(animated);
}

void MapView::setZoomLevel(double zoomLevel, bool animated) {
    zoomLevel = std::clamp(zoomLevel, kMinZoomLevel, kMaxZoomLevel);
    if (zoomLevel == zoom_) return;
    if (animated) {
        zoomFrom_ = presentationZoomLevel();
        zoom_ = zoomLevel;
        startAnimating(zoomTrack_);
    } else {
        zoom_ = zoomLevel;
        zoomTrack_.active = false;
    }
    placeAllMarkerViews();
    setNeedsDisplay();
    cameraChanged(animated);
}

double MapView::progress(const Track& track) const {
    if (!track.active) return 1;
    const double t = (base::RunLoop::main().now() - track.start) / kAnimationSeconds;
    return t >= 1 ? 1 : eased(std::max(0.0, t));
}

MapCoordinate MapView::presentationCenterCoordinate() const {
    const double p = progress(centerTrack_);
    if (p >= 1) return center_;
    // Interpolated on the flat world, not in degrees, so an eased half is half the distance on the
    // map. Zoom 0 serves as well as any other, since scaling keeps proportions.
    const MapPoint from = MapProjection::toWorld(centerFrom_, 0);
    const MapPoint to = MapProjection::toWorld(center_, 0);
    return MapProjection::toCoordinate({from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p},
                                       0);
}

double MapView::presentationZoomLevel() const {
    const double p = progress(zoomTrack_);
    return p >= 1 ? zoom_ : zoomFrom_ + (zoom_ - zoomFrom_) * p;
}

bool MapView::isAnimatingCamera() const {
    return centerTrack_.active || zoomTrack_.active;
}

void MapView::startAnimating(Track& track) {
    track.start = base::RunLoop::main().now();
    track.active = true;
    if (!animationTimer_.isRunning()) {
        animationTimer_.startRepeating(kTickSeconds, [this] { animationTick(); });
    }
}

void MapView::animationTick() {
    for (Track* track : {&centerTrack_, &zoomTrack_}) {
        if (track->active && progress(*track) >= 1) track->active = false;
    }
    placeAllMarkerViews();
    setNeedsDisplay();
    if (isAnimatingCamera()) return;
    animationTimer_.stop();
    // deliverRegionReport() held the closing report back while a track ran, so it is posted again
    // here.
    if (reportOwed_) postRegionReport();
}

void MapView::showMarkers(const std::vector<std::shared_ptr<MapMarker>>& markers, bool animated) {
    // Without a marker the bounds below would stay infinite. The pointers themselves must not be
    // null.
    if (markers.empty()) return;
    // Room for the marker views around the outermost points: on each side at least kPadding, and
    // as far as any marker's view reaches from its point on that side (a car's note of minutes
    // and distance is wider than the car), with a margin.
    constexpr double kPadding = 40;
    constexpr double kMargin = 8;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    double left = kPadding, right = kPadding, top = kPadding, bottom = kPadding;
    for (const auto& m : markers) {
        const MapPoint p = MapProjection::toWorld(m->coordinate(), 0);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        if (auto view = viewForMarker(*m)) {
            const ui::Size size = view->bounds().size;
            const ui::Point offset = view->centerOffset();
            // A view 100 wide with offset 20 reaches 30 left and 70 right of its point. With the
            // margin this asks for 38 and 78, so the left side keeps its 40.
            left = std::max(left, size.width / 2 - offset.x + kMargin);
            right = std::max(right, size.width / 2 + offset.x + kMargin);
            top = std::max(top, size.height / 2 - offset.y + kMargin);
            bottom = std::max(bottom, size.height / 2 + offset.y + kMargin);
        }
    }
    // At least 1, so log2 gets a positive number even when the paddings use up the whole map.
    const double width = std::max(1.0, bounds().width() - left - right);
    const double height = std::max(1.0, bounds().height() - top - bottom);
    double zoom = kMaxZoomLevel;
    // Each zoom level doubles the span: 2 world points in 256 points of room give log2(128), zoom
    // 7. The tighter axis wins, and points with no span leave the highest zoom.
    if (maxX > minX) zoom = std::min(zoom, std::log2(width / (maxX - minX)));
    if (maxY > minY) zoom = std::min(zoom, std::log2(height / (maxY - minY)));
    // The points' middle goes to the middle of the room left between the paddings.
    const double scale = std::exp2(zoom);
    // With left 40 and right 100, the room's middle is 30 points left of the view's, so the camera
    // goes 30 points, divided by the scale, east of the points' middle.
    const MapPoint middle{(minX + maxX) / 2 - (left - right) / 2 / scale,
                          (minY + maxY) / 2 - (top - bottom) / 2 / scale};
    setCenterCoordinate(MapProjection::toCoordinate(middle, 0), animated);
    setZoomLevel(zoom, animated);
}

ui::Point MapView::pointForCoordinate(MapCoordinate coordinate) const {
    const double zoom = presentationZoomLevel();
    const MapPoint p = MapProjection::toWorld(coordinate, zoom);
    const MapPoint c = MapProjection::toWorld(presentationCenterCoordinate(), zoom);
    // World points at the presented zoom equal view points, so a place 10 east of the centre in a
    // map 300 wide lands at x 160.
    return {bounds().width() / 2 + (p.x - c.x), bounds().height() / 2 + (p.y - c.y)};
}

MapCoordinate MapView::coordinateForPoint(ui::Point point) const {
    const double zoom = presentationZoomLevel();
    const MapPoint c = MapProjection::toWorld(presentationCenterCoordinate(), zoom);
    return MapProjection::toCoordinate(
        {c.x + point.x - bounds().width() / 2, c.y + point.y - bounds().height() / 2}, zoom);
}

// Region reports --------------------------------------------------------------------------------

void MapView::cameraChanged(bool animated) {
    reportOwed_ = true;
    // One animated change makes the whole gathered report animated.
    reportAnimated_ = reportAnimated_ || animated;
    postRegionReport();
}

void MapView::postRegionReport() {
    // Several changes before the run loop gets to the report share one delivery.
    if (reportPosted_) return;
    std::weak_ptr<ui::View> weak = weak_from_this();
    // When no shared_ptr owns the map, the posted call could not tell whether it still exists, so
    // nothing is posted and reportOwed_ stays set.
    if (weak.expired()) return;
    reportPosted_ = true;
    base::RunLoop::main().post([weak] {
        if (auto self = std::static_pointer_cast<MapView>(weak.lock())) self->deliverRegionReport();
    });
}

// An animated move needs two passes: the first sends the will-change call and leaves the report
// owed, and the second, posted by the last tick, sends did-change.
void MapView::deliverRegionReport() {
    reportPosted_ = false;
    if (!reportOwed_) return;
    if (!willChangeSent_) {
        willChangeSent_ = true;
        if (auto d = delegate()) d->mapViewRegionWillChange(*this, reportAnimated_);
    }
    // The end of the animation or of the drag posts the report again.
    if (isAnimatingCamera() || dragging_) return;
    // The state is copied and cleared before the delegate is called, so a camera change made
    // inside the callback opens a new report.
    const bool animated = reportAnimated_;
    reportOwed_ = false;
    willChangeSent_ = false;
    reportAnimated_ = false;
    if (auto d = delegate()) d->mapViewRegionDidChange(*this, animated);
}

// Markers ---------------------------------------------------------------------------------------

void MapView::addMarker(const std::shared_ptr<MapMarker>& marker) {
    // Adding a marker twice does nothing. A marker is on one map at a time, so another map gives
    // it up first.
    if (!marker || marker->map_ == this) return;
    if (marker->map_) marker->map_->removeMarker(marker);
    markers_.push_back(marker);
    marker->map_ = this;
    MapMarkerViewPtr view = makeView(marker);
    view->setMarker(marker);
    view->map_ = this;
    // The raw pointer is a usable key because markers_ keeps the marker alive while it is on the
    // map.
    views_[marker.get()] = view;
    addSubview(view);
    placeMarkerView(*view);
}

void MapView::addMarkers(const std::vector<std::shared_ptr<MapMarker>>& markers) {
    for (const auto& m : markers) addMarker(m);
}

void MapView::removeMarker(const std::shared_ptr<MapMarker>& marker) {
    if (!marker || marker->map_ != this) return;
    std::erase(markers_, marker);
    marker->map_ = nullptr;
    auto it = views_.find(marker.get());
    if (it == views_.end()) return;
    MapMarkerViewPtr view = it->second;
    views_.erase(it);
    view->removeFromSuperview();
    // Without a map or marker, a waiting view ignores touches and placement.
    view->map_ = nullptr;
    view->setMarker(nullptr);
    view->setSelected(false);
    auto& queue = reuseQueue_[view->reuseIdentifier()];
    // A view with an empty identifier is not kept for reuse, and beyond 256 waiting views of one
    // kind the rest are let go.
    if (!view->reuseIdentifier().empty() && queue.size() < kMaxQueuedViews) {
        queue.push_back(std::move(view));
    }
}

void MapView::removeMarkers(const std::vector<std::shared_ptr<MapMarker>>& markers) {
    // A copy: the list may be the map's own.
    const auto copy = markers;
    for (const auto& m : copy) removeMarker(m);
}

MapMarkerViewPtr MapView::viewForMarker(const MapMarker& marker) const {
    auto it = views_.find(&marker);
    return it == views_.end() ? nullptr : it->second;
}

MapMarkerViewPtr MapView::dequeueReusableMarkerView(const std::string& reuseIdentifier) {
    auto it = reuseQueue_.find(reuseIdentifier);
    if (it == reuseQueue_.end() || it->second.empty()) return nullptr;
    // The oldest first: markers taken off and put back in the same order get their own views
    // back, so nothing on the map moves.
    MapMarkerViewPtr view = std::move(it->second.front());
    it->second.erase(it->second.begin());
    view->prepareForReuse();
    return view;
}

std::size_t MapView::reuseQueueSize(const std::string& reuseIdentifier) const {
    auto it = reuseQueue_.find(reuseIdentifier);
    return it == reuseQueue_.end() ? 0 : it->second.size();
}

MapMarkerViewPtr MapView::makeView(const std::shared_ptr<MapMarker>& marker) {
    MapMarkerViewPtr view;
    // The delegate may itself take a view from the queue; null asks for the default view.
    if (auto d = delegate()) view = d->mapViewViewForMarker(*this, marker);
    if (!view) {
        view = dequeueReusableMarkerView(MapDefaultMarkerView::kReuseIdentifier);
        if (!view) view = std::make_shared<MapDefaultMarkerView>(marker);
    }
    return view;
}

void MapView::markerMoved(MapMarker& marker) {
    if (auto view = viewForMarker(marker)) placeMarkerView(*view);
}

void MapView::placeMarkerView(MapMarkerView& view) const {
    auto marker = view.marker();
    if (!marker) return;
    const ui::Point p = pointForCoordinate(marker->coordinate());
    view.setCenter({p.x + view.centerOffset().x, p.y + view.centerOffset().y});
}

void MapView::placeAllMarkerViews() {
    for (auto& [marker, view] : views_) placeMarkerView(*view);
}

void MapView::selectMarker(const std::shared_ptr<MapMarker>& marker) {
    if (!marker) return;
    if (auto view = viewForMarker(*marker)) userTappedMarkerView(*view);
}

void MapView::userTappedMarkerView(MapMarkerView& view) {
    for (auto& [marker, other] : views_) other->setSelected(other.get() == &view);
    // Keeps the view alive if the delegate removes its marker during the call.
    auto shared = std::static_pointer_cast<MapMarkerView>(view.shared_from_this());
    if (auto d = delegate()) d->mapViewDidSelectMarkerView(*this, shared);
}

// User location -------------------------------------------------------------------------------

void MapView::setShowsUserLocation(bool shows) {
    showsUserLocation_ = shows;
    // The position client is made once and kept; after that only the flag changes, and both
    // callbacks test it.
    if (!shows || ownPosition_) return;
    ownPosition_ = PositionClient::create();
    std::shared_ptr<PositionClientDelegate> self =
        std::static_pointer_cast<MapView>(shared_from_this());
    ownPosition_->setDelegate(self);
    ownPosition_->startUpdatingLocation();
}

void MapView::positionClientDidUpdate(PositionClient&, const PositionFix& fix) {
    if (!showsUserLocation_) return;
    userLocation_ = fix;
    if (auto d = delegate()) d->mapViewDidUpdateUserLocation(*this, fix);
    // Comes after the delegate call, so a tracking mode changed there already counts for this fix.
    if (trackingMode_ != UserTrackingMode::None) setCenterCoordinate(fix.coordinate, true);
}

void MapView::positionClientDidFail(PositionClient&, const std::string& error) {
    if (!showsUserLocation_) return;
    if (auto d = delegate()) d->mapViewDidFailToLocateUser(*this, error);
}

ui::Point MapView::logoCenter() const {
    return logoCenter_.value_or(ui::Point{30, bounds().height() - 15});
}

void MapView::setLogoCenter(ui::Point center) {
    logoCenter_ = center;
    setNeedsDisplay();
}

// Drags -----------------------------------------------------------------------------------------

void MapView::beginUserDrag() {
    if (dragging_) return;
    dragging_ = true;
    centerTrack_.active = false;
    // Told at once rather than posted, and skipped when an earlier change has already been
    // announced.
    if (!willChangeSent_) {
        willChangeSent_ = true;
        if (auto d = delegate()) d->mapViewRegionWillChange(*this, false);
    }
}

void MapView::userDragBy(ui::Point delta) {
    if (!dragging_) return;
    const double zoom = zoom_;
    const MapPoint c = MapProjection::toWorld(center_, zoom);
    // The centre moves against the finger: dragging 10 points right puts it 10 world points
    // further west. cameraChanged() is not called, so the report waits for endUserDrag().
    center_ = MapProjection::toCoordinate({c.x - delta.x, c.y - delta.y}, zoom);
    placeAllMarkerViews();
    setNeedsDisplay();
}

void MapView::endUserDrag() {
    if (!dragging_) return;
    dragging_ = false;
    reportOwed_ = true;
    postRegionReport();
}

void MapView::touchesBegan(const std::vector<ui::Touch>& touches) {
    if (touches.empty()) return;
    touchDown_ = true;
    touchStart_ = touches.front().locationIn(*this);
}

void MapView::touchesMoved(const std::vector<ui::Touch>& touches) {
    if (touches.empty() || !touchDown_) return;
    const ui::Point now = touches.front().locationIn(*this);
    if (!dragging_) {
        if (std::hypot(now.x - touchStart_.x, now.y - touchStart_.y) < kDragSlop) return;
        beginUserDrag();
        // The first step covers the whole way since touch-down, so the ground catches up with the
        // finger; later steps add only the latest movement.
        userDragBy(now - touchStart_);
        return;
    }
    userDragBy(now - touches.front().previousLocationIn(*this));
}

void MapView::touchesEnded(const std::vector<ui::Touch>& touches) {
    touchDown_ = false;
    endUserDrag();
}

void MapView::touchesCancelled(const std::vector<ui::Touch>& touches) {
    touchDown_ = false;
    endUserDrag();
}

// Drawing ---------------------------------------------------------------------------------------

void MapView::layoutSubviews() {
    ui::View::layoutSubviews();
    placeAllMarkerViews();
}

void MapView::draw(ui::DrawContext& context, const ui::Rect&) {
    const double width = bounds().width(), height = bounds().height();
    context.setFillColor(ui::Color::rgb255(242, 239, 233));
    context.fillRect({0, 0, width, height});
    // A grid whose lines are 64 to 128 points apart, fixed to the world so it moves with it.
    const double zoom = presentationZoomLevel();
    // Zoom 3 gives 64 and zoom 3.5 about 90.5; near 4 it approaches 128 and then falls back to 64.
    const double spacing = 64 * std::exp2(zoom - std::floor(zoom));
    const MapPoint c = MapProjection::toWorld(presentationCenterCoordinate(), zoom);
    const double left = c.x - width / 2, top = c.y - height / 2;
    context.setStrokeColor(ui::Color::rgb255(214, 210, 200));
    context.setLineWidth(1);
    context.beginPath();
    // Starts at the first multiple of the spacing at or right of the left edge: with left 100 and
    // spacing 64 that is 128, drawn at x 28.
    for (double x = std::ceil(left / spacing) * spacing - left; x < width; x += spacing) {
        context.moveTo({x, 0});
        context.lineTo({x, height});
    }
    for (double y = std::ceil(top / spacing) * spacing - top; y < height; y += spacing) {
        context.moveTo({0, y});
        context.lineTo({width, y});
    }
    context.strokePath();
    context.setFillColor(ui::Color::gray(0.55, 0.8));
    const ui::Point logo = logoCenter();
    context.fillRect({logo.x - 22, logo.y - 7, 44, 14});
}

}  // namespace sdk
