#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWebEngineProfile;

namespace host {

class HostWebEngine;
class LinkSchemeHandler;
class RefererFilter;
class WebPage;

// The one web profile of the app (in memory only: no disk cache, no stored cookies; no Referer
// to other sites) and the pages made from it. The engine must
// see every page deleted before its profile, so this object deletes what is left of them first.
class WebProfile : public QObject {
    Q_OBJECT
  public:
    explicit WebProfile(QObject* parent = nullptr);
    ~WebProfile() override;

    // The profile of the running host, if one was made.
    static WebProfile* instance();

    // Registers the pages' link schemes with the engine; before the first profile is made, since
    // the engine reads them once as it starts.
    static void registerLinkSchemes();

    QWebEngineProfile* profile();
    // A new page; the caller may delete it at any time before this profile goes.
    WebPage* createPage();

    // The engines of the app's web views, for the window that places them.
    void addEngine(HostWebEngine* engine);
    void removeEngine(HostWebEngine* engine);
    const std::vector<HostWebEngine*>& engines() const { return engines_; }

  private:
    QWebEngineProfile* profile_ = nullptr;
    LinkSchemeHandler* schemes_ = nullptr;
    RefererFilter* referers_ = nullptr;
    std::vector<QPointer<WebPage>> pages_;
    std::vector<HostWebEngine*> engines_;
};

}  // namespace host
