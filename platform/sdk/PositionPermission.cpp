/*
 * Counts permission requests in one process-wide atomic, so calls from several threads at once are
 * not lost.
 */
#include "platform/sdk/PositionPermission.h"

#include <atomic>

namespace sdk {

namespace {
std::atomic<int> requests{0};
}

void PositionPermission::requestAlwaysAuthorization() {
    ++requests;
}
int PositionPermission::alwaysRequestCount() {
    return requests.load();
}
void PositionPermission::resetForTesting() {
    requests = 0;
}

}  // namespace sdk
