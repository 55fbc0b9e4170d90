#pragma once

#include <QImage>
#include <QPointer>

#include <memory>
#include "host/WebPage.h"
#include "host/WebSurface.h"

#include "platform/ui/WebEngine.h"

#include <QWebEngineView>

namespace ui {
class WebView;
}

namespace host {

class WebProfile;

// A real web page behind one of the app's web views: a QWebEngineView that the host window
// places over the web view's frame. Made by the factory that the host installs on ui::WebView.
class HostWebEngine : public ui::WebEngine, public WebSurface {
  public:
    // `view` owns this engine, so it outlives it.
    HostWebEngine(WebProfile& profile, ui::WebView& view);
    ~HostWebEngine() override;

    // Makes every new ui::WebView use a real page from `profile`; none puts the scripted one back.
    static void install(WebProfile* profile);

    void setClient(ui::WebEngineClient* client) override;
    void load(const std::string& url) override;
    bool canGoBack() const override;
    void goBack() override;
    void reload() override;
    void stop() override;
    std::string currentURL() const override;
    std::string title() const override;
    bool isLoading() const override;
    std::string evaluateJavaScript(const std::string& script) override;

    ui::WebView& webView() const override { return view_; }
    WebPage* page() const { return page_; }
    // The widget that shows the page (null after the profile went).
    QWebEngineView* widget() const override { return widget_; }
    double zoomFactor() const override;
    void setZoomFactor(double factor) override;
    // A picture of the page, taken when it is covered (an alert above it) and painted instead.
    const QImage& snapshot() const override { return snapshot_; }
    void takeSnapshot() override;
    void clearSnapshot() override { snapshot_ = QImage(); }

    // The profile is going: the page and its widget go first.
    void release();

  private:
    ui::WebView& view_;
    QPointer<WebProfile> profile_;
    QPointer<WebPage> page_;
    QPointer<QWebEngineView> widget_;
    ui::WebEngineClient* client_ = nullptr;
    QImage snapshot_;
    bool loading_ = false;
};

}  // namespace host
