#include "host/HostEnvironment.h"

#include <unistd.h>

#include <clocale>

#include <QByteArray>
#include <QCoreApplication>

#include "platform/base/Log.h"

namespace host {

namespace {

bool isSet(const char* name) {
    return !qEnvironmentVariableIsEmpty(name);
}

// Switches that keep the engine to the pages the app opens: no updates, metrics or pings, and
// software drawing (no GPU in CI containers).
const char* const kQuietEngineFlags[] = {
    "--disable-gpu",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-domain-reliability",
    "--disable-breakpad",
    "--no-pings",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-features=AutofillServerCommunication,MediaRouter,OptimizationHints,Translate",
};

}  // namespace

void HostEnvironment::prepare() {
    if (!isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0 && !isSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char* flag : kQuietEngineFlags) {
        const QByteArray name = QByteArray(flag).split('=').first();
        if (flags.contains(name)) continue;
        if (!flags.isEmpty()) flags += ' ';
        flags += flag;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // The web engine's widgets share one GL context with the window; must be said before the app.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

const QStringList& HostEnvironment::linkSchemes() {
    static const QStringList schemes{QStringLiteral("payto"), QStringLiteral("phoneto")};
    return schemes;
}

void HostEnvironment::routeQtMessagesToLog() {
    qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext& context, const QString& message) {
            const char* category = context.category ? context.category : "qt";
            base::log(category, ": ", message.toStdString());
        });
}

void HostEnvironment::prepareBeforeApplication() {
    routeQtMessagesToLog();
    prepare();
}

void HostEnvironment::prepareAfterApplication() {
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace host
