#include "host/LinkSchemeHandler.h"

#include <QWebEngineUrlRequestJob>

namespace host {

void LinkSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

}  // namespace host
