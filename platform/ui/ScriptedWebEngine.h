#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/WebEngine.h"
#include "platform/ui/WebHistory.h"

namespace ui {

// A web engine with scripted pages, for tests and for running without a browser. Pages are
// registered by address on a site shared by all engines; an address without a page fails to
// load. Loading is asynchronous like a real engine: the start, the progress and the finish (or
// failure) arrive on later turns of the main run loop. A test plays the page's part with
// clickLink() (the passenger's tap), scriptNavigate() (the page's script, no tap), scriptAlert()
// and scriptConfirm(). A change of the fragment alone loads nothing: one to "#?..." is asked
// about like any navigation, any other goes ahead unasked; a navigation in a frame inside the
// page is asked about and leaves the page as it is.
class ScriptedWebEngine : public WebEngine {
  public:
    struct Page {
        std::string title;
        // A load failure with this text instead of the page (a server that cannot be reached).
        std::string failure;
        // Run once the page has finished loading (to script a page that acts by itself).
        std::function<void(ScriptedWebEngine&)> onLoad;
    };
    static void addPage(const std::string& url, Page page);
    static void clearPages();
    static constexpr const char* kNotFound = "未能找到使用指定主机名的服务器。";

    void setClient(WebEngineClient* client) override { client_ = client; }
    void load(const std::string& url) override;
    bool canGoBack() const override;
    void goBack() override;
    void reload() override;
    void stop() override;
    std::string currentURL() const override;
    std::string title() const override { return title_; }
    bool isLoading() const override { return loading_ > 0; }
    // Knows one script: "document.title" gives the page's title.
    std::string evaluateJavaScript(const std::string& script) override {
        return script == "document.title" ? title_ : std::string();
    }

    // The page's part.
    bool clickLink(const std::string& rawUrl,
                   WebEngineClient::Frame frame = WebEngineClient::Frame::Main);
    bool scriptNavigate(const std::string& rawUrl,
                        WebEngineClient::Frame frame = WebEngineClient::Frame::Main);
    void scriptAlert(const std::string& message);
    bool scriptConfirm(const std::string& message);

    const std::vector<std::string>& history() const { return history_; }

  private:
    // `requested`: by the app's load or the passenger's tap.
    bool navigate(const std::string& url, WebEngineClient::Navigation kind,
                  WebEngineClient::Frame frame, bool addToHistory, bool requested);
    void startLoad(const std::string& url);

    WebEngineClient* client_ = nullptr;
    std::vector<std::string> history_;
    WebHistory marks_;
    int index_ = -1;
    std::string title_;
    int loading_ = 0;
    unsigned generation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  public:
    ~ScriptedWebEngine() override { *alive_ = false; }
};

}  // namespace ui
