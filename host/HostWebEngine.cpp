#include "host/HostWebEngine.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>
#include <optional>

#include "host/WebPage.h"
#include "host/WebProfile.h"
#include "platform/ui/WebView.h"

namespace host {

namespace {
// A script that never answers must not hang the app.
constexpr int kScriptTimeoutMs = 5000;
}  // namespace

HostWebEngine::HostWebEngine(WebProfile& profile, ui::WebView& view)
    : view_(view), profile_(&profile) {
    page_ = profile.createPage();
    widget_ = new QWebEngineView();
    widget_->setPage(page_);
    widget_->hide();
    QObject::connect(page_, &QWebEnginePage::loadingChanged, page_,
                     [this](const QWebEngineLoadingInfo& info) {
                         loading_ = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
                     });
    profile.addEngine(this);
}

HostWebEngine::~HostWebEngine() {
    if (profile_) profile_->removeEngine(this);
    release();
}

void HostWebEngine::install(WebProfile* profile) {
    if (!profile) {
        ui::WebView::setEngineFactory({});
        return;
    }
    QPointer<WebProfile> weak(profile);
    ui::WebView::setEngineFactory([weak](ui::WebView& view) -> std::shared_ptr<ui::WebEngine> {
        if (!weak) return nullptr;
        return std::make_shared<HostWebEngine>(*weak, view);
    });
}

void HostWebEngine::release() {
    // The widget shows the page: it goes first, then the page, and the profile after both.
    delete widget_.data();
    if (page_) page_->setClient(nullptr);
    delete page_.data();
}

void HostWebEngine::setClient(ui::WebEngineClient* client) {
    client_ = client;
    if (page_) page_->setClient(client);
}

void HostWebEngine::load(const std::string& url) {
    if (page_) page_->load(QUrl(QString::fromStdString(url)));
}

bool HostWebEngine::canGoBack() const {
    return page_ && page_->canGoBack();
}

void HostWebEngine::goBack() {
    if (page_) page_->goBack();
}

void HostWebEngine::reload() {
    if (page_) page_->triggerAction(QWebEnginePage::Reload);
}

void HostWebEngine::stop() {
    if (page_) page_->triggerAction(QWebEnginePage::Stop);
}

std::string HostWebEngine::currentURL() const {
    return page_ ? page_->url().toString(QUrl::FullyEncoded).toStdString() : std::string();
}

std::string HostWebEngine::title() const {
    if (!page_) return {};
    // For a page without a title the engine gives the page's address; its history entry keeps
    // the document.title as it is, empty then.
    if (page_->history()->currentItem().title().isEmpty()) return {};
    return page_->title().toStdString();
}

bool HostWebEngine::isLoading() const {
    return loading_;
}

std::string HostWebEngine::evaluateJavaScript(const std::string& script) {
    if (!page_) return {};
    // The page answers asynchronously; the caller wants the answer now, so Qt turns meanwhile.
    auto result = std::make_shared<std::optional<QString>>();
    QEventLoop wait;
    QPointer<QEventLoop> waiting(&wait);
    page_->runJavaScript(QString::fromStdString(script), [result, waiting](const QVariant& value) {
        *result = value.toString();
        if (waiting) waiting->quit();
    });
    QTimer::singleShot(kScriptTimeoutMs, &wait, &QEventLoop::quit);
    if (!result->has_value()) wait.exec();
    return result->value_or(QString()).toStdString();
}

double HostWebEngine::zoomFactor() const {
    return widget_ ? widget_->zoomFactor() : 1.0;
}

void HostWebEngine::setZoomFactor(double factor) {
    if (widget_) widget_->setZoomFactor(factor);
}

void HostWebEngine::takeSnapshot() {
    if (!widget_ || !widget_->isVisible()) return;
    // The page is drawn by the engine's own child widget (the view's focus proxy).
    QWidget* surface = widget_->focusProxy() ? widget_->focusProxy() : widget_.data();
    snapshot_ = surface->grab().toImage();
}

}  // namespace host
