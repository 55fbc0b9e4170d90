#pragma once

#include <memory>

#include "platform/base/Timer.h"
#include "platform/sdk/PositionClient.h"

namespace sdk {

// The sandbox position client: the device "is" at a fixed place taken from the settings. Every
// start delivers a fix on the next turn of the main run loop; with a repeat interval above 0 a
// fix follows every interval after the first start.
class PositionClientSandbox : public PositionClient,
                              public std::enable_shared_from_this<PositionClientSandbox> {
  public:
    PositionClientSandbox(MapCoordinate where, double repeatInterval);
    static std::shared_ptr<PositionClient> fromSettings();

    void startUpdatingLocation() override;

  private:
    void deliverFix();

    MapCoordinate where_;
    double repeatInterval_;
    base::Timer repeat_;
};

}  // namespace sdk
