#pragma once

#include <any>
#include <memory>

#include "platform/sdk/MapMarker.h"

// A map marker of the app: its kind (tag), the layout value handed to a called-car view
// (type) and the data its view shows (object).
class JNCustomAnnotation : public sdk::MapMarker {
  public:
    // Marker kinds.
    static constexpr long kPassenger = 23300;
    static constexpr long kNearPOI = 23301;
    static constexpr long kNearDesignatedDriver = 23302;
    static constexpr long kNearTaxi = 23303;
    static constexpr long kNearVIPCar = 23304;
    static constexpr long kCalledCar = 23400;
    static constexpr long kCalledCarStarted = 23401;
    static constexpr long kStart = 24300;

    JNCustomAnnotation() = default;
    JNCustomAnnotation(sdk::MapCoordinate coordinate, long tag)
        : sdk::MapMarker(coordinate), tag(tag) {}
    static std::shared_ptr<JNCustomAnnotation> create(sdk::MapCoordinate coordinate, long tag) {
        return std::make_shared<JNCustomAnnotation>(coordinate, tag);
    }

    long tag = 0;
    long type = 0;
    std::any object;
};
