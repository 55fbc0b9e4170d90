#pragma once

#include <QUrl>
#include <QWebEnginePage>
#include <string>

#include "platform/ui/WebEngine.h"
#include "platform/ui/WebHistory.h"

namespace host {

// A real web page behind one of the app's web views. It works around what the engine does
// differently from the phone's web view:
// - links to the app's own schemes ("payto://42") and addresses of those schemes that the page's
//   script sets are caught by a script injected at document creation and checked with the text
//   as written, because QUrl rewrites "payto://42" to "payto://0.0.0.42"; the engine's
//   navigation check sees every other load, and refuses whatever is not a web page: for a
//   tapped "tel:" or another program's scheme the engine asks it before handing the address to
//   the desktop;
//   both say whether the navigation is the page's own or a frame's inside it, and a request
//   counts as the passenger's tap (LinkClicked) only when the script saw the passenger's tap in
//   the page's own frame make it: a link tapped there, or the page's script run by that tap
//   while it is handled (not a tap the page kept and dispatches again, not a key typed into a
//   field); a tap vouches only for the navigation it started, not for one the page cancels,
//   replaces or keeps inside its document;
// - a change of the page's own fragment to one the app may take for itself ("#?money=50")
//   never reaches the navigation check: the script holds it, the client is asked, and only an
//   approved one goes on, so a refused one leaves nothing in the history; going back and
//   forward is never offered as a new request; every other change of the fragment or of the
//   history goes ahead untouched, as in any browser;
// - back passes over the entries the page made by itself: the engine's own back steps through
//   every one, so the script tells which entry each document and each change inside it is, and
//   whether the passenger's tap made it;
// - alert() and confirm() never open the engine's own dialogs (they hang a headless run).
class WebPage : public QWebEnginePage {
    Q_OBJECT
  public:
    WebPage(QWebEngineProfile* profile, QObject* parent = nullptr);
    ~WebPage() override;

    // Not owned; the client clears itself before it goes away.
    void setClient(ui::WebEngineClient* client) { client_ = client; }

    // Back through the page's history as ui::WebHistory says, which the page's script keeps
    // told of each change of the page's entry, whether the app or the passenger's tap made it.
    bool canGoBack() const;
    void goBack();

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;

  private:
    void injectLinkScript();
    void linkClicked(const QString& rawUrl, bool inMainFrame,
                     ui::WebEngineClient::Navigation navigation);
    void entryCommitted(const QString& entry, bool asked);
    void goBackNow();
    bool told() const;       // whether the script told of the engine's current entry
    int backFrom() const;    // the entry back is on, or on its way to
    int backTarget() const;  // the engine's entry that back goes to; -1: none

    ui::WebEngineClient* client_ = nullptr;
    QString marker_;
    QUrl approvedLink_;
    QUrl refused_;  // the page's last address refused by the check, whose load then ends
    QUrl tapped_;   // the page's next address, which the passenger's tap asked for
    ui::WebHistory backList_;
    bool nextAsked_ = false;  // the next document comes for the app's load or the passenger's tap
    std::string backTo_;      // the entry that back is on its way to
    bool backWaits_ = false;  // back waits to hear of the entry the engine is on
    struct Told {
        int count = 0;  // the length of the history
        QUrl address;   // the document's, none for a page that could not load
    } told_;            // what the script last told of the entry the engine is on
};

}  // namespace host
