#pragma once

#include <memory>

class MapModel;

class ZRMapView;

// What the shared map view tells the screen that currently owns it. Both are optional.
class ZRMapViewDelegate {
  public:
    virtual ~ZRMapViewDelegate() = default;
    // The map stopped moving; the flag says whether nearby places are wanted for the new centre.
    virtual void zrMapViewDidChangedRegion(ZRMapView& mapView, bool shouldGetNearPOIs) {}
    // A nearby-place marker was tapped; the map is already centred on it.
    virtual void zrMapView(ZRMapView& mapView, const std::shared_ptr<MapModel>& nearPOI) {}
};
