#include "tools/fake_backend/DefaultRoutes.h"

namespace fake {

void installDefaultRoutes(FakeBackend& backend) {
    installRequestFacadeRoutes(backend);
    installAccountRoutes(backend);
    installPushRoutes(backend);
    installMapSearchRoutes(backend);
    installHomeRoutes(backend);
    installTripRoutes(backend);
}

}  // namespace fake
