#include "host/StartFailureMessage.h"

#include <QMessageBox>
#include <QTimer>

#include "platform/base/Log.h"

namespace host {

void StartFailureMessage::show(const QString& text, const QString& detail) {
    base::logImportant(base::Log::Important::Channel, "start: the window says \"",
                       text.toStdString(), "\" (", detail.toStdString(), ")");
    QMessageBox box(QMessageBox::Critical, QStringLiteral("乘客端"), text, QMessageBox::Ok);
    box.setInformativeText(detail);
    if (qEnvironmentVariableIsSet("TAXI_HOST_EXIT_AFTER_FIRST_FRAME"))
        QTimer::singleShot(0, &box, &QMessageBox::accept);
    box.exec();
}

}  // namespace host
