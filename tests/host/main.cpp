#include <gtest/gtest.h>

#include <QApplication>

#include "host/HostEnvironment.h"
#ifdef TAXI_TEST_WEB_ENGINE
#include "host/WebProfile.h"
#endif

// The host's tests need a QApplication (offscreen: pictures must not depend on a display) made
// after the web engine's schemes and switches are settled.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only loopback pages load here; containers without user namespaces cannot sandbox anyway.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    host::HostEnvironment::prepareBeforeApplication();
    QApplication app(argc, argv);
    host::HostEnvironment::prepareAfterApplication();
#ifdef TAXI_TEST_WEB_ENGINE
    // As in the app, whose web part is loaded with its first page: after the application object.
    host::WebProfile::registerLinkSchemes();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
