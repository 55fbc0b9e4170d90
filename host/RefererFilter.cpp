#include "host/RefererFilter.h"

#include <QUrl>

namespace host {

namespace {

bool sameSite(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

}  // namespace

void RefererFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
    // The initiator is the origin of the page or frame making the request; a page typed in or
    // loaded by the app has none (and no Referer either).
    const QUrl from = info.initiator().isValid() ? info.initiator() : info.firstPartyUrl();
    if (from.isValid() && sameSite(from, info.requestUrl())) return;
    // The engine takes an empty Referer as none.
    info.setHttpHeader("Referer", QByteArray());
}

}  // namespace host
