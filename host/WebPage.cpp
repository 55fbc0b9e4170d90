#include "host/WebPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "host/HostEnvironment.h"
#include "platform/base/Log.h"

namespace host {

namespace {

// Runs in its own script world, so the page can neither see the marker nor remove the listener.
// It listens last (on the window, bubbling), so a page that handles its own link keeps it.
const char* const kLinkScript = R"JS(
(function () {
  var marker = %1, schemes = %2, passing = null, tapped = null;
  var isPage = window.top === window;
  function appLink(raw) {
    var match = /^([a-zA-Z][a-zA-Z0-9+.-]*):/.exec(raw);
    return match && schemes.indexOf(match[1].toLowerCase()) >= 0;
  }
  function report(own, kind, raw) {
    console.log(marker + (own ? 'M' : 'S') + kind + raw);
  }
  // Whether a frame of another origin is inside `win`, at any depth: such a frame may set the
  // page's address too.
  function foreignFrame(win) {
    for (var i = 0; i < win.frames.length; i++) {
      try {
        void win.frames[i].location.href;
      } catch (e) {
        return true;
      }
      if (foreignFrame(win.frames[i])) return true;
    }
    return false;
  }
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented) return;
    var node = event.target;
    while (node && !(node.tagName && node.tagName.toLowerCase() === 'a' && node.hasAttribute('href')))
      node = node.parentNode;
    if (!node) return;
    var raw = node.getAttribute('href').trim();
    if (!appLink(raw)) {
      // A link of the page itself, which it follows next.
      if (isPage) tapped = node.href;
      return;
    }
    event.preventDefault();
    report(isPage, 'L', raw);
  }, false);
  // An address the page's script sets (location.href = ...) is caught here, as the page wrote
  // it: the engine's own check only sees it rewritten. A change of the page's fragment never
  // reaches the engine's check either: it is held here and asked about first, so an address
  // the app takes for itself ("#?...") never becomes a page of the history. The page's own
  // request is one that its link or its script made; with a frame of another origin inside, a
  // script's request may be the frame's, and is reported as a frame's.
  if (window.navigation) {
    window.navigation.addEventListener('navigate', function (event) {
      if (event.defaultPrevented) return;
      var raw = event.destination.url;
      if (raw === passing) {
        passing = null;
        return;
      }
      var own = isPage && (raw === tapped || !foreignFrame(window));
      tapped = null;
      if (appLink(raw)) {
        if (!event.cancelable) return;
        event.preventDefault();
        report(own, 'N', raw);
      } else if (isPage && event.navigationType !== 'traverse' && raw.indexOf('#') >= 0 &&
                 raw.split('#')[0] === location.href.split('#')[0]) {
        if (!event.cancelable) return;
        event.preventDefault();
        report(own, event.userInitiated ? 'L' : 'N', raw);
      }
    });
  }
  // The app lets a change of the fragment that it held go on.
  window[marker] = function (raw) {
    passing = raw;
    location.href = raw;
  };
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

// `text` as a script literal, whatever it holds: the only member of a JSON array.
QString scriptLiteral(const QString& text) {
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)) +
           QStringLiteral("[0]");
}

bool isAppLink(const QString& rawUrl) {
    const QString scheme = rawUrl.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    return HostEnvironment::linkSchemes().contains(scheme);
}

// What a page may load: web pages, and in a frame the empty documents that frames start with.
bool loadsInPage(const QUrl& url, bool isMainFrame) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return true;
    return !isMainFrame && scheme == QLatin1String("about") &&
           (url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc"));
}

}  // namespace

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent),
      marker_(
          QStringLiteral("taxi-link:%1:").arg(QUuid::createUuid().toString(QUuid::WithoutBraces))) {
    injectLinkScript();
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // Without a tap the engine itself stops an address it would hand to the desktop, before
        // the navigation check sees it: that refusal is written down too, once.
        const bool ended = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus ||
                           info.status() == QWebEngineLoadingInfo::LoadFailedStatus;
        if (ended && !info.url().isEmpty() && info.url() != refused_ &&
            !loadsInPage(info.url(), true) && !isAppLink(info.url().toString()))
            base::logImportant("web page: address refused: ", textOf(info.url()));
        if (ended) refused_.clear();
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
    const QString schemes =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(HostEnvironment::linkSchemes()))
                              .toJson(QJsonDocument::Compact));
    QWebEngineScript script;
    script.setName(QStringLiteral("taxi-link-report"));
    script.setSourceCode(QString::fromUtf8(kLinkScript).arg(scriptLiteral(marker_), schemes));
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
        return true;
    }
    // A page hands no address to the desktop, nor to the app but through the script that caught
    // it as the page wrote it: anything but a web page is refused here.
    if (!loadsInPage(url, isMainFrame)) {
        if (isMainFrame) refused_ = url;
        base::logImportant("web page: address refused: ", textOf(url));
        return false;
    }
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
    if (!isAppLink(rawUrl)) {
        // A change of the page's fragment (whoever asked for it): the page makes it.
        runJavaScript(
            QStringLiteral("window[%1](%2);").arg(scriptLiteral(marker_), scriptLiteral(rawUrl)),
            QWebEngineScript::ApplicationWorld);
        return;
    }
    // An approved link inside a frame would replace the whole page here: frames keep theirs.
    if (!inMainFrame) return;
    approvedLink_ = QUrl(rawUrl);
    setUrl(approvedLink_);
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
        // Who: 'M' the page itself, 'S' a frame inside it (or, maybe, a frame of another origin
        // that set the page's address); what: 'L' a link or a tap, 'N' an address set by a
        // script.
        const QString report = message.mid(marker_.size());
        if (report.size() < 2) return;
        linkClicked(report.mid(2), report.at(0) == QLatin1Char('M'),
                    report.at(1) == QLatin1Char('L') ? ui::WebEngineClient::Navigation::LinkClicked
                                                     : ui::WebEngineClient::Navigation::Other);
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

}  // namespace host
