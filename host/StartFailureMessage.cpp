#include "host/StartFailureMessage.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/base/Log.h"

namespace host {

void StartFailureMessage::show(const QString& text, const QString& detail) {
    // On a platform that draws nowhere (the offscreen one a start with no display falls back to,
    // as a link handler started outside the desktop is) a box would wait for a press that never
    // comes: the reason goes to the log only, and the start ends at once.
    const QString platform = QGuiApplication::platformName();
    if (platform == QStringLiteral("offscreen") || platform == QStringLiteral("minimal")) {
        base::logImportant(base::Log::Important::Channel, "start: \"", text.toStdString(), "\" (",
                           detail.toStdString(), "); not shown, as there is no screen (the ",
                           platform.toStdString(), " platform)");
        return;
    }
    base::logImportant(base::Log::Important::Channel, "start: the window says \"",
                       text.toStdString(), "\" (", detail.toStdString(), ")");
    QMessageBox box(QMessageBox::Critical, QStringLiteral("乘客端"), text, QMessageBox::Ok);
    box.setInformativeText(detail);
    if (qEnvironmentVariableIsSet("TAXI_HOST_EXIT_AFTER_FIRST_FRAME"))
        QTimer::singleShot(0, &box, &QMessageBox::accept);
    box.exec();
}

}  // namespace host
