#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "platform/sdk/MapMarkerView.h"

// What the shared map needs of the called car's marker view, which the trip screens provide:
// they register how the view is made and its bounds when they are set up. Until then the
// called car gets the map's default view.
class CalledCarAnnotationView : public sdk::MapMarkerView {
  public:
    using Maker = std::function<std::shared_ptr<CalledCarAnnotationView>(
        std::shared_ptr<sdk::MapMarker> marker, const std::string& reuseIdentifier)>;

    using sdk::MapMarkerView::MapMarkerView;

    virtual void setCarType(long type) = 0;
    virtual void setObject(const std::any& object) = 0;

    static void registerMaker(Maker maker, ui::Size bounds);
    static const Maker& maker();
    static ui::Size viewBounds();
};
