#pragma once

#include <QString>

namespace host {

// What a start that cannot run tells the passenger before it ends: a small window with the
// reason (and the log line with what was found), so a start from a launcher or a link handler
// does not just vanish.
class StartFailureMessage {
  public:
    // Logs `text` with `detail` and shows them until the passenger closes the window. Under
    // TAXI_HOST_EXIT_AFTER_FIRST_FRAME (tests, the start-up benchmark) it closes once shown. With
    // no screen to show them on (the offscreen or minimal platform) it only logs them and
    // returns at once.
    static void show(const QString& text, const QString& detail);
};

}  // namespace host
