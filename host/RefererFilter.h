#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace host {

// Keeps the pages' addresses to their own site: a request to another site (another scheme, host
// or port than the page or frame that makes it) goes without a Referer. The server's pages carry
// the passenger's sign-in parts in their addresses.
class RefererFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace host
