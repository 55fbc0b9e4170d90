#pragma once

namespace sdk {

// The system's location permission. There is no user to ask here: requests are only counted, so
// tests can see that the app asked.
class PositionPermission {
  public:
    static void requestAlwaysAuthorization();
    static int alwaysRequestCount();
    static void resetForTesting();
};

}  // namespace sdk
