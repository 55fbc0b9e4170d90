#include "host/WebPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUuid>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "host/HostEnvironment.h"
#include "platform/base/Log.h"

namespace host {

namespace {

// How long back waits for the script to tell of the entry the engine is on.
constexpr int kTellingMs = 500;

// Runs in its own script world, so the page can neither see the marker nor remove the listener.
// It listens last (on the window, bubbling), so a page that handles its own link keeps it.
const char* const kLinkScript = R"JS(
(function () {
  var marker = %1, schemes = %2, passing = null, tapped = null, input = null;
  // Whether the passenger's tap made the page's next change of its entry, and the held one.
  var entryTap = false, passingTap = false;
  var isPage = window.top === window;
  function appLink(raw) {
    var match = /^([a-zA-Z][a-zA-Z0-9+.-]*):/.exec(raw);
    return match && schemes.indexOf(match[1].toLowerCase()) >= 0;
  }
  // 'M' the page's own frame, 'S' a frame inside it; 'L' the passenger's tap, 'N' no tap.
  function report(own, tap, raw) {
    console.log(marker + (own ? 'M' : 'S') + (tap ? 'L' : 'N') + raw);
  }
  function withoutFragment(raw) {
    return raw.split('#')[0];
  }
  // The passenger's own tap in this document, while the document handles it: what the page's
  // script does meanwhile it does for the passenger. Input in a frame inside reaches the frame's
  // document only, and nothing another frame's script does can run while this one is handled.
  // Keys count only as the click the engine makes of them (Enter on a link): a page's key
  // handler runs for whatever the passenger types into a field.
  ['click', 'mousedown', 'mouseup', 'pointerdown', 'pointerup', 'touchend']
      .forEach(function (type) {
        window.addEventListener(type, function (event) {
          if (event.isTrusted) input = event;
        }, true);
      });
  // A page may keep the passenger's event and dispatch it again later: it is under way again
  // then, but no longer trusted.
  function handlingInput() {
    return input !== null && input.isTrusted && input.eventPhase !== Event.NONE;
  }
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented) return;
    var node = event.target;
    while (node && !(node.tagName && node.tagName.toLowerCase() === 'a' && node.hasAttribute('href')))
      node = node.parentNode;
    if (!node) return;
    var raw = node.getAttribute('href').trim();
    if (!appLink(raw)) {
      // A link of the page itself that the passenger tapped, which it follows next.
      if (isPage && event.isTrusted) tapped = node.href;
      return;
    }
    event.preventDefault();
    report(isPage, event.isTrusted, raw);
  }, false);
  // An address the page's script sets (location.href = ...) is caught here, as the page wrote
  // it: the engine's own check only sees it rewritten. A change of the page's fragment to one
  // that starts with '?' (an address the app may take for itself, "#?...") never reaches the
  // engine's check either: it is held here and asked about first, so it never becomes a page of
  // the history. Every other change of the fragment or of the history goes ahead untouched.
  // Whether the passenger's tap made a request is known only here: the page's other requests
  // that its tap made are vouched for before the engine's check sees them.
  if (window.navigation) {
    window.navigation.addEventListener('navigate', function (event) {
      entryTap = false;
      if (event.defaultPrevented) return;
      var raw = event.destination.url;
      if (raw === passing) {
        passing = null;
        entryTap = passingTap;
        return;
      }
      var tap = isPage && ((raw === tapped && event.userInitiated) || handlingInput());
      tapped = null;
      entryTap = tap;
      var sameDocument = withoutFragment(raw) === withoutFragment(location.href);
      if (appLink(raw)) {
        if (!event.cancelable) return;
        event.preventDefault();
        report(isPage, tap, raw);
      } else if (isPage && sameDocument && /^[^#]*#\?/.test(raw) &&
                 event.navigationType !== 'traverse' && event.navigationType !== 'reload' &&
                 (event.hashChange || raw === location.href)) {
        if (!event.cancelable) return;
        event.preventDefault();
        passingTap = tap;
        report(true, tap, raw);
      } else if (tap && !sameDocument) {
        console.log(marker + 'T' + raw);
        // The tap vouches for this navigation only. The page's own listeners come after this
        // one: one that cancels it, replaces it with another, now or later, or turns it into a
        // change inside this document (the address changes while the document stays) leaves the
        // tap vouching for nothing the page does later.
        var from = location.href, withdrawn = false;
        function withdraw() {
          if (withdrawn) return;
          withdrawn = true;
          console.log(marker + 'T');
        }
        if (event.signal) event.signal.addEventListener('abort', withdraw);
        setTimeout(function () {
          if (event.defaultPrevented || (event.signal && event.signal.aborted) ||
              location.href !== from)
            withdraw();
        });
      }
    });
  }
  // The page's history as it changes, for back: a document names its entry as it comes (none
  // for a page that could not load), and each change of the entry inside it says whether the
  // passenger's tap made it.
  if (isPage && window.navigation) {
    var entryKey = function () {
      return window.navigation.currentEntry ? window.navigation.currentEntry.key : '';
    };
    // With the length of the history and the address, by which the app knows it has heard of
    // the entry the engine is on.
    var entry = function () {
      return history.length + ' ' + entryKey() + ' ' + location.href;
    };
    console.log(marker + 'D' + entry());
    window.addEventListener('pageshow', function (event) {
      if (event.persisted) console.log(marker + 'D' + entry());
    });
    window.navigation.addEventListener('currententrychange', function (event) {
      var tap = entryTap && event.navigationType === 'push';
      entryTap = false;
      console.log(marker + 'E' + (tap ? 'L' : 'N') + entry());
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
            base::logImportant(base::Log::Important::PageAddress,
                               "web page: address refused: ", textOf(info.url()));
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
        base::logImportant(base::Log::Important::PageAddress,
                           "web page: address refused: ", textOf(url));
        return false;
    }
    if (!client_) return true;
    using Navigation = ui::WebEngineClient::Navigation;
    auto navigation = navigationOf(type);
    if (isMainFrame) {
        // Whatever asked for the page's new address, the passenger's tap in the page's own frame
        // made it only when the page's script vouched for it: a frame inside may name the whole
        // page as the target of its link, or set its address, and the engine says which frame
        // goes somewhere, not which asked.
        const bool tapped = !tapped_.isEmpty() && url == tapped_;
        tapped_.clear();
        if (navigation == Navigation::LinkClicked || navigation == Navigation::Other)
            navigation = tapped ? Navigation::LinkClicked : Navigation::Other;
    }
    const bool goes = client_->shouldStartLoad(
        textOf(url), navigation,
        isMainFrame ? ui::WebEngineClient::Frame::Main : ui::WebEngineClient::Frame::Sub);
    // What the page's next document is, for back: the app's load or the passenger's tap, or the
    // page's own. A redirect goes on with the navigation it redirects; a step through the history
    // or a reload makes no new entry.
    if (goes && isMainFrame && type != NavigationTypeRedirect &&
        type != NavigationTypeBackForward && type != NavigationTypeReload)
        nextAsked_ = type == NavigationTypeTyped || navigation == Navigation::LinkClicked;
    return goes;
}

bool WebPage::canGoBack() const {
    return backTarget() >= 0;
}

void WebPage::goBack() {
    // The engine is on an entry the script has not told of yet: back goes from there once it
    // has, or after a while whatever it knows.
    if (!told() && !backWaits_) {
        backWaits_ = true;
        QTimer::singleShot(kTellingMs, this, [this] {
            if (backWaits_) goBackNow();
        });
        return;
    }
    goBackNow();
}

void WebPage::goBackNow() {
    backWaits_ = false;
    const int index = backTarget();
    if (index < 0) return;
    const QWebEngineHistoryItem item = history()->itemAt(index);
    if (!item.isValid()) return;
    backTo_ = backList_.keyAt(backList_.backIndexFrom(backFrom()));
    history()->goToItem(item);
}

bool WebPage::told() const {
    return history()->count() == told_.count &&
           (told_.address.isEmpty() || history()->currentItem().url() == told_.address);
}

int WebPage::backFrom() const {
    const int pending = backList_.indexOf(backTo_);
    return pending >= 0 ? pending : backList_.current();
}

int WebPage::backTarget() const {
    const int to = backList_.backIndexFrom(backFrom());
    if (to < 0) return -1;
    // As many steps back from the engine's current entry (it may keep fewer of the oldest).
    const int index = history()->currentItemIndex() - (backList_.current() - to);
    return index >= 0 ? index : -1;
}

void WebPage::entryCommitted(const QString& entry, bool asked) {
    // The length of the history, the entry's key and the document's address; a document without
    // a key (a page that could not load) has the engine's own address.
    const QStringList parts = entry.split(QLatin1Char(' '));
    if (parts.size() < 3) return;
    const QString key = parts[1];
    told_ = {parts[0].toInt(), key.isEmpty() ? QUrl() : QUrl(parts[2])};
    // Without a key on the way back: where back went.
    backList_.reached(key.isEmpty() && !backTo_.empty() ? backTo_ : key.toStdString(), asked);
    if (!backTo_.empty()) {
        // Back has come where it went (whatever the page it left still did meanwhile), or that
        // entry is no longer there to come to.
        const int to = backList_.indexOf(backTo_);
        if (to >= 0 && to != backList_.current()) return;
        backTo_.clear();
        if (to >= 0 && client_) client_->didGoBack();
    }
    if (backWaits_ && told()) goBackNow();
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
        // 'T': the page goes to this address for the passenger's tap (none: it does not, after
        // all). Else who: 'M' the page
        // itself, 'S' a frame inside it; and whether the passenger asked: 'L' by a tap (a link,
        // or the page's script run by the tap), 'N' without one.
        const QString report = message.mid(marker_.size());
        if (report.startsWith(QLatin1Char('T'))) {
            tapped_ = QUrl(report.mid(1));
            return;
        }
        // 'D': a document has come; 'E': the entry changed inside the document, 'L' by the
        // passenger's tap, 'N' without one. Then the history's length, the entry's key and the
        // document's address.
        if (report.startsWith(QLatin1Char('D'))) {
            entryCommitted(report.mid(1), nextAsked_);
            nextAsked_ = false;
            return;
        }
        if (report.startsWith(QLatin1Char('E')) && report.size() >= 2) {
            entryCommitted(report.mid(2), report.at(1) == QLatin1Char('L'));
            return;
        }
        if (report.size() < 2) return;
        linkClicked(report.mid(2), report.at(0) == QLatin1Char('M'),
                    report.at(1) == QLatin1Char('L') ? ui::WebEngineClient::Navigation::LinkClicked
                                                     : ui::WebEngineClient::Navigation::Other);
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

}  // namespace host
