/*
 * Reports one fixed coordinate as the device's position, stamped with the run loop's clock. The
 * posted fix of a start and the repeating timer both end in deliverFix(), which hands the fix to
 * the base class for the delegate.
 */
#include "platform/sdk/PositionClientSandbox.h"

#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"

namespace sdk {

PositionClientSandbox::PositionClientSandbox(MapCoordinate where, double repeatInterval)
    : where_(where), repeatInterval_(repeatInterval) {}

std::shared_ptr<PositionClient> PositionClientSandbox::fromSettings() {
    const auto& settings = base::Settings::shared();
    const MapCoordinate where{settings.number("position.latitude"),
                              settings.number("position.longitude")};
    return std::make_shared<PositionClientSandbox>(where,
                                                   settings.number("position.repeatSeconds"));
}

void PositionClientSandbox::startUpdatingLocation() {
    ++startCount_;
    // A fix after every start, as a real client reports a fresh one when it starts.
    std::weak_ptr<PositionClientSandbox> weak = weak_from_this();
    // The weak pointer lets a client destroyed before that turn drop its fix; one not owned by a
    // shared_ptr would never send it.
    base::RunLoop::main().post([weak] {
        if (auto self = weak.lock()) self->deliverFix();
    });
    // Later starts leave a running timer alone: with an interval of 5, a start at second 3 does
    // not delay the repeat due at 5.
    if (repeatInterval_ > 0 && !repeat_.isRunning()) {
        repeat_.startRepeating(repeatInterval_, [this] { deliverFix(); });
    }
}

void PositionClientSandbox::deliverFix() {
    PositionFix fix;
    fix.coordinate = where_;
    fix.timestamp = base::RunLoop::main().now();
    deliver(fix);
}

}  // namespace sdk
