#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWebEngineProfile;

namespace host {

class LinkSchemeHandler;
class WebPage;

// The one web profile of the app (in memory only) and the pages made from it. The engine must
// see every page deleted before its profile, so this object deletes what is left of them first.
class WebEngine : public QObject {
    Q_OBJECT
  public:
    explicit WebEngine(QObject* parent = nullptr);
    ~WebEngine() override;

    // The engine of the running host, if one was made.
    static WebEngine* instance();

    QWebEngineProfile* profile();
    // A new page; the caller may delete it at any time before this engine goes.
    WebPage* createPage();

  private:
    QWebEngineProfile* profile_ = nullptr;
    LinkSchemeHandler* schemes_ = nullptr;
    std::vector<QPointer<WebPage>> pages_;
};

}  // namespace host
