/*
 * Passes page commands to a shared engine and relays the engine's callbacks to a weakly held
 * delegate or, for script dialogs, to handlers shared by all web views. The constructor registers
 * the view as the engine's client and the destructor withdraws it, so the engine may outlive the
 * view. The factory is asked once per view, during construction, so installing another one leaves
 * existing views with the engine they have.
 */
#include "platform/ui/WebView.h"

#include "platform/base/Log.h"
#include "platform/ui/ScriptedWebEngine.h"

namespace ui {

namespace {
WebView::EngineFactory& factory() {
    static WebView::EngineFactory f;
    return f;
}
WebView::ScriptDialogs& dialogs() {
    static WebView::ScriptDialogs d;
    return d;
}
}  // namespace

void WebView::setEngineFactory(EngineFactory f) {
    factory() = std::move(f);
}
void WebView::setScriptDialogs(ScriptDialogs d) {
    dialogs() = std::move(d);
}

WebView::WebView(Rect frame) : View(frame) {
    engine_ = factory() ? factory()(*this) : nullptr;
    if (!engine_) engine_ = std::make_shared<ScriptedWebEngine>();
    engine_->setClient(this);
    setBackgroundColor(Color::white());
}

// engine() hands out shared ownership, so the engine can still be alive after this. Clearing the
// client keeps it from calling into a destroyed view.
WebView::~WebView() {
    engine_->setClient(nullptr);
}

void WebView::loadRequest(const std::string& url) {
    ++pagesAsked_;
    engine_->load(url);
}
bool WebView::canGoBack() const {
    return engine_->canGoBack();
}
void WebView::goBack() {
    engine_->goBack();
}
void WebView::reload() {
    ++pagesAsked_;
    engine_->reload();
}
void WebView::stopLoading() {
    engine_->stop();
}
bool WebView::isLoading() const {
    return engine_->isLoading();
}
std::string WebView::currentURL() const {
    return engine_->currentURL();
}
std::string WebView::pageTitle() const {
    return engine_->title();
}
std::string WebView::stringByEvaluatingJavaScript(const std::string& script) {
    return engine_->evaluateJavaScript(script);
}

bool WebView::shouldStartLoad(const std::string& url, Navigation kind, Frame frame) {
    // The delegate may drop the last owner of this view while it answers. The local reference
    // keeps the members valid until the return.
    auto keep = weak_from_this().lock();
    auto d = delegate_.lock();
    const bool goes = !d || d->webViewShouldStartLoad(*this, url, kind, frame);
    // App loads were already counted in loadRequest() and reload(), so only an allowed link tap in
    // the main frame adds one here. A tap inside a subframe can go ahead and leaves the count
    // alone.
    if (goes && kind == Navigation::LinkClicked && frame == Frame::Main) ++pagesAsked_;
    return goes;
}

void WebView::didStartLoad() {
    auto keep = weak_from_this().lock();
    progress_ = 0;
    if (auto d = delegate_.lock()) d->webViewDidStartLoad(*this);
}

void WebView::didProgress(double fraction) {
    auto keep = weak_from_this().lock();
    // Stored before the delegate hears of it, so estimatedProgress() read from the callback gives
    // the same fraction.
    progress_ = fraction;
    if (auto d = delegate_.lock()) d->webViewDidProgress(*this, fraction);
}

void WebView::didFinishLoad() {
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock()) d->webViewDidFinishLoad(*this);
}

void WebView::didFailLoad(const std::string& error) {
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock()) d->webViewDidFailLoad(*this, error);
}

void WebView::didMoveToWindow() {
    View::didMoveToWindow();
    if (!window() && dialogs().gone) dialogs().gone(*this);
}

void WebView::runAlert(const std::string& message) {
    auto keep = weak_from_this().lock();
    if (dialogs().alert) {
        dialogs().alert(*this, message);
    } else {
        base::log("web page alert (no handler): ", message);
    }
}

bool WebView::runConfirm(const std::string& message) {
    auto keep = weak_from_this().lock();
    return dialogs().confirm ? dialogs().confirm(*this, message) : false;
}

}  // namespace ui
