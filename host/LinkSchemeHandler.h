#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace host {

// The app's link schemes have no content: the app acts on them in the navigation check. A link
// the app lets through fails to load, as an unknown address does on a phone.
class LinkSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
  public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace host
