/*
 * Installs the route sets in a fixed order: the facade's come first, because the home and trip
 * sets replace some of its endpoints.
 */
#include "tools/fake_backend/DefaultRoutes.h"

#include "tools/fake_backend/RoutesPayment.h"

namespace fake {

void installDefaultRoutes(FakeBackend& backend) {
    installRequestFacadeRoutes(backend);
    installAccountRoutes(backend);
    installPushRoutes(backend);
    installMapSearchRoutes(backend);
    installHomeRoutes(backend);
    installTripRoutes(backend);
    installPaymentRoutes(backend);
    installBookingRoutes(backend);
}

}  // namespace fake
