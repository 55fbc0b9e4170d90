#include "tools/fake_backend/DefaultRoutes.h"

namespace fake {

void installDefaultRoutes(FakeBackend& backend) {
    installRequestFacadeRoutes(backend);
}

}  // namespace fake
