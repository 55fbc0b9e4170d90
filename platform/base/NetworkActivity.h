#pragma once

#include <functional>

namespace base {

// The app-wide network activity switch that the status bar shows as its spinning indicator.
// One on/off switch with no count of requests: the first request to finish turns it off even
// while others still run. Main thread.
class NetworkActivity {
  public:
    static void setVisible(bool visible);
    static bool isVisible();
    // Called with the new state whenever it changes (the host's status bar); none to stop.
    static void setObserver(std::function<void(bool visible)> observer);
};

}  // namespace base
