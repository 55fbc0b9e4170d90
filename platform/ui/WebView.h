#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "platform/ui/WebEngine.h"

namespace ui {

class WebView;

// What a web view asks and tells its owner. The navigation check gets the address as the page
// wrote it.
class WebViewDelegate {
  public:
    using Navigation = WebEngineClient::Navigation;
    using Frame = WebEngineClient::Frame;
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoad(WebView&, const std::string& url, Navigation kind,
                                        Frame frame) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoad(WebView&, const std::string& error) {}
    virtual void webViewDidProgress(WebView&, double fraction) {}
};

// A web page in a view. The engine behind it comes from the installed factory (the scripted
// engine unless the host installs a real one). A page's alert() and confirm() go to the app-wide
// script dialog handler; without one, alerts are dropped and confirmations answered "no". The
// handler hears when the view leaves the window, so that the page's dialogs go with it.
class WebView : public View, private WebEngineClient {
  public:
    explicit WebView(Rect frame = {});
    ~WebView() override;
    static std::shared_ptr<WebView> create(Rect frame = {}) {
        return std::make_shared<WebView>(frame);
    }
    const char* kind() const override { return "WebView"; }

    void loadRequest(const std::string& url);
    bool canGoBack() const;
    void goBack();
    void reload();
    void stopLoading();
    bool isLoading() const;
    std::string currentURL() const;
    std::string pageTitle() const;
    double estimatedProgress() const { return progress_; }
    // How many pages the app or the passenger asked for: the app's own loads and reloads, the
    // passenger's taps in the page's own frame that it let go ahead, and back once the page it
    // went to has come (the page it left never counts it). None that the page asks for by itself
    // counts (its reload, an address its script sets, a meta refresh).
    unsigned pagesAsked() const { return pagesAsked_; }
    std::string stringByEvaluatingJavaScript(const std::string& script);

    std::weak_ptr<WebViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<WebViewDelegate> d) { delegate_ = std::move(d); }
    bool scalesPageToFit() const { return scalesToFit_; }
    void setScalesPageToFit(bool s) { scalesToFit_ = s; }

    std::shared_ptr<WebEngine> engine() const { return engine_; }

    using EngineFactory = std::function<std::shared_ptr<WebEngine>(WebView&)>;
    static void setEngineFactory(EngineFactory factory);

    // App-wide handling of a page's alert() and confirm(); `gone` when the page's view has left
    // the window (its screen went, or another covers it).
    struct ScriptDialogs {
        std::function<void(WebView&, const std::string&)> alert;
        std::function<bool(WebView&, const std::string&)> confirm;
        std::function<void(WebView&)> gone;
    };
    static void setScriptDialogs(ScriptDialogs dialogs);

  protected:
    void didMoveToWindow() override;

  private:
    bool shouldStartLoad(const std::string& url, Navigation kind, Frame frame) override;
    void didStartLoad() override;
    void didProgress(double fraction) override;
    void didFinishLoad() override;
    void didFailLoad(const std::string& error) override;
    void didGoBack() override { ++pagesAsked_; }
    void runAlert(const std::string& message) override;
    bool runConfirm(const std::string& message) override;

    std::shared_ptr<WebEngine> engine_;
    std::weak_ptr<WebViewDelegate> delegate_;
    double progress_ = 0;
    unsigned pagesAsked_ = 0;
    bool scalesToFit_ = false;
};

using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace ui
