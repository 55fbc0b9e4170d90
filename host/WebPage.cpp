#include "host/WebPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "host/HostEnvironment.h"

namespace host {

namespace {

// Runs in its own script world, so the page can neither see the marker nor remove the listener.
// It listens last (on the window, bubbling), so a page that handles its own link keeps it.
const char* const kLinkScript = R"JS(
(function () {
  var marker = %1, schemes = %2;
  function appLink(raw) {
    var match = /^([a-zA-Z][a-zA-Z0-9+.-]*):/.exec(raw);
    return match && schemes.indexOf(match[1].toLowerCase()) >= 0;
  }
  function report(kind, raw) {
    console.log(marker + (window.top === window ? 'M' : 'S') + kind + raw);
  }
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented) return;
    var node = event.target;
    while (node && !(node.tagName && node.tagName.toLowerCase() === 'a' && node.hasAttribute('href')))
      node = node.parentNode;
    if (!node) return;
    var raw = node.getAttribute('href').trim();
    if (!appLink(raw)) return;
    event.preventDefault();
    report('L', raw);
  }, false);
  // An address the page's script sets (location.href = ...) is caught here, as the page wrote
  // it: the engine's own check only sees it rewritten. A link to the very address the page is
  // at changes nothing the engine reports, so it is reported here, as the change it would be.
  if (window.navigation) {
    window.navigation.addEventListener('navigate', function (event) {
      if (event.defaultPrevented) return;
      var raw = event.destination.url;
      if (appLink(raw)) {
        if (!event.cancelable) return;
        event.preventDefault();
        report('N', raw);
      } else if (raw === location.href && raw.indexOf('#') >= 0 && window.top === window) {
        report('H', raw);
      }
    });
  }
})();
)JS";

ui::WebEngineClient::Navigation navigationOf(QWebEnginePage::NavigationType type) {
    switch (type) {
        case QWebEnginePage::NavigationTypeLinkClicked:
            return ui::WebEngineClient::Navigation::LinkClicked;
        case QWebEnginePage::NavigationTypeFormSubmitted:
            return ui::WebEngineClient::Navigation::FormSubmitted;
        case QWebEnginePage::NavigationTypeBackForward:
            return ui::WebEngineClient::Navigation::BackForward;
        case QWebEnginePage::NavigationTypeReload:
            return ui::WebEngineClient::Navigation::Reload;
        default:
            return ui::WebEngineClient::Navigation::Other;
    }
}

std::string textOf(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent),
      marker_(
          QStringLiteral("taxi-link:%1:").arg(QUuid::createUuid().toString(QUuid::WithoutBraces))) {
    injectLinkScript();
    connect(this, &QWebEnginePage::urlChanged, this, &WebPage::urlDidChange);
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (!client_) return;
        switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                client_->didStartLoad();
                break;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                client_->didFinishLoad();
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                client_->didFailLoad(info.errorString().isEmpty()
                                         ? QStringLiteral("load failed").toStdString()
                                         : info.errorString().toStdString());
                break;
            case QWebEngineLoadingInfo::LoadStoppedStatus:
                client_->didFailLoad("load stopped");
                break;
        }
    });
    connect(this, &QWebEnginePage::loadProgress, this, [this](int percent) {
        if (client_) client_->didProgress(percent / 100.0);
    });
    connect(this, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        if (client_) client_->didChangeTitle(title.toStdString());
    });
}

WebPage::~WebPage() = default;

void WebPage::injectLinkScript() {
    const QString marker =
        QString::fromUtf8(QJsonDocument(QJsonArray{marker_}).toJson(QJsonDocument::Compact));
    const QString schemes =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(HostEnvironment::linkSchemes()))
                              .toJson(QJsonDocument::Compact));
    QWebEngineScript script;
    script.setName(QStringLiteral("taxi-link-report"));
    // The marker goes in as the only member of a JSON array: a safe literal whatever it holds.
    script.setSourceCode(
        QString::fromUtf8(kLinkScript).arg(marker + QStringLiteral("[0]"), schemes));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    scripts().insert(script);
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // The app's own link, already approved with its real text: the engine asks again after the
    // rewrite, and the client must not see it twice.
    if (!approvedLink_.isEmpty() && url == approvedLink_) {
        approvedLink_.clear();
        lastOffered_ = url;
        return true;
    }
    if (isMainFrame) lastOffered_ = url;
    if (!client_) return true;
    return client_->shouldStartLoad(
        textOf(url), navigationOf(type),
        isMainFrame ? ui::WebEngineClient::Frame::Main : ui::WebEngineClient::Frame::Sub);
}

void WebPage::linkClicked(const QString& rawUrl, bool inMainFrame,
                          ui::WebEngineClient::Navigation navigation) {
    if (!client_) return;
    if (!client_->shouldStartLoad(
            rawUrl.toStdString(), navigation,
            inMainFrame ? ui::WebEngineClient::Frame::Main : ui::WebEngineClient::Frame::Sub))
        return;
    // An approved link inside a frame would replace the whole page here: frames keep theirs.
    if (!inMainFrame) return;
    approvedLink_ = QUrl(rawUrl);
    setUrl(approvedLink_);
}

void WebPage::urlDidChange(const QUrl& url) {
    if (url == lastOffered_) return;
    const bool sameDocument =
        url.adjusted(QUrl::RemoveFragment) == lastOffered_.adjusted(QUrl::RemoveFragment);
    lastOffered_ = url;
    if (sameDocument) offerSameDocument(url);
}

void WebPage::offerSameDocument(const QUrl& url) {
    // The load has already happened; the client still sees the address, as it would on a phone.
    if (client_)
        client_->shouldStartLoad(textOf(url), ui::WebEngineClient::Navigation::LinkClicked,
                                 ui::WebEngineClient::Frame::Main);
}

void WebPage::javaScriptAlert(const QUrl&, const QString& message) {
    if (client_) client_->runAlert(message.toStdString());
}

bool WebPage::javaScriptConfirm(const QUrl&, const QString& message) {
    return client_ && client_->runConfirm(message.toStdString());
}

bool WebPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    // The app has no prompt; a dialog of the engine's own would block a headless run.
    return false;
}

QStringList WebPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) {
    // The phone's web view offers no file picker here, and the engine's own dialog would block.
    return {};
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                       int line, const QString& source) {
    if (message.startsWith(marker_)) {
        // Where: 'M' the page itself, 'S' a frame inside it; what: 'L' a link, 'N' an address
        // set by a script, 'H' the page's own address again.
        const QString report = message.mid(marker_.size());
        if (report.size() < 2) return;
        const QString url = report.mid(2);
        const bool inMainFrame = report.at(0) == QLatin1Char('M');
        if (report.at(1) == QLatin1Char('H')) {
            if (inMainFrame) offerSameDocument(QUrl(url));
        } else {
            linkClicked(url, inMainFrame,
                        report.at(1) == QLatin1Char('L')
                            ? ui::WebEngineClient::Navigation::LinkClicked
                            : ui::WebEngineClient::Navigation::Other);
        }
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

}  // namespace host
