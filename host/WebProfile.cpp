/*
 * Builds the shared web engine profile on first use and creates pages on it. Pages are tracked by
 * weak pointers, so the destructor finds just those that callers have not deleted yet. It takes
 * things down in a fixed order, from the engines to what the profile itself uses.
 */
#include "host/WebProfile.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>
#include <algorithm>

#include "host/HostEnvironment.h"
#include "host/HostWebEngine.h"
#include "host/LinkSchemeHandler.h"
#include "host/RefererFilter.h"
#include "host/WebPage.h"

namespace host {

namespace {
WebProfile* current = nullptr;
}

WebProfile::WebProfile(QObject* parent) : QObject(parent) {
    registerLinkSchemes();
    current = this;
}

void WebProfile::registerLinkSchemes() {
    // Both an early caller and the constructor may come here; the flag lets only the first
    // register.
    static bool done = false;
    if (done) return;
    done = true;
    for (const QString& name : HostEnvironment::linkSchemes()) {
        QWebEngineUrlScheme scheme(name.toUtf8());
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

QWebEngineProfile* WebProfile::profile() {
    // Made with the first page: starting the engine costs time that screens without a web page
    // should not pay at start-up.
    if (!profile_) {
        profile_ = new QWebEngineProfile();  // no storage name: nothing is written to disk
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        referers_ = new RefererFilter();
        profile_->setUrlRequestInterceptor(referers_);
        schemes_ = new LinkSchemeHandler();
        for (const QString& scheme : HostEnvironment::linkSchemes())
            profile_->installUrlSchemeHandler(scheme.toUtf8(), schemes_);
    }
    return profile_;
}

WebProfile::~WebProfile() {
    // A profile made later may have taken this place, and its pointer must stay.
    if (current == this) current = nullptr;
    // release() must not come back through removeEngine(), which would erase from the list this
    // loop walks.
    for (HostWebEngine* engine : engines_) engine->release();
    engines_.clear();
    for (auto& page : pages_) delete page.data();
    pages_.clear();
    // The profile holds plain pointers to both handlers, so it goes before them.
    delete profile_;
    delete schemes_;
    delete referers_;
}

WebProfile* WebProfile::instance() {
    return current;
}

WebPage* WebProfile::createPage() {
    // Null entries of deleted pages are dropped here, so the list does not grow with each page
    // made.
    pages_.erase(std::remove_if(pages_.begin(), pages_.end(),
                                [](const QPointer<WebPage>& p) { return p.isNull(); }),
                 pages_.end());
    auto* page = new WebPage(profile());
    pages_.emplace_back(page);
    return page;
}

void WebProfile::addEngine(HostWebEngine* engine) {
    engines_.push_back(engine);
}

void WebProfile::removeEngine(HostWebEngine* engine) {
    std::erase(engines_, engine);
}

}  // namespace host
