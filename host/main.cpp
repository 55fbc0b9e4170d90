#include <QApplication>
#include <QWidget>

#include "host/HostEnvironment.h"
#include "host/RunLoopDriver.h"
#include "host/WebEngine.h"

int main(int argc, char** argv) {
    host::HostEnvironment::prepareBeforeApplication();
    QApplication app(argc, argv);
    host::RunLoopDriver driver(base::RunLoop::mainShared());
    host::WebEngine web;
    QWidget window;
    window.setFixedSize(375 * 2, 667 * 2);
    window.setStyleSheet(QStringLiteral("background: white"));
    window.show();
    return app.exec();
}
