#pragma once

#include <QStringList>

namespace host {

// What must be settled before the QApplication is made: the platform plug-in, and the web
// engine's sandbox and network switches.
class HostEnvironment {
  public:
    // Without a display the host draws offscreen by itself (CI, a terminal taking pictures).
    // As root the web engine only starts with its sandbox off, and it never calls home.
    static void prepare();

    // The link schemes that server pages use to hand a payment or a phone number to the app
    // (registered with the web engine by WebProfile::registerLinkSchemes).
    static const QStringList& linkSchemes();

    // Qt's own messages (the web engine's console lines name page addresses, which may carry the
    // sign-in suffix) go through the app's log, which blanks secrets.
    static void routeQtMessagesToLog();

    // All of the above, in the order the web engine needs.
    static void prepareBeforeApplication();

    // Making the QApplication takes the process's locale from the desktop's settings, and with
    // it the C library's numbers (a decimal comma under German). Numbers the app writes are the
    // same in every locale: the numeric part goes back to "C"; texts keep the desktop's.
    static void prepareAfterApplication();
};

}  // namespace host
