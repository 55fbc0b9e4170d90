#pragma once

#include <memory>
#include <string>

namespace ui {

// What a web engine reports to the web view it serves. Texts are UTF-8; addresses are passed
// as the page wrote them (not normalised), so custom links like "payto://42" arrive intact.
class WebEngineClient {
  public:
    // LinkClicked: the passenger's tap in the frame that asks (a link tapped there, or that
    // frame's script run by the tap while it is handled); a request without the passenger's tap
    // is Other.
    enum class Navigation { LinkClicked, FormSubmitted, BackForward, Reload, Other };
    // Whether a navigation is the page's own (Main) or a frame's inside it (an iframe): one that
    // replaces only the frame, or one that a frame of another origin may have made.
    enum class Frame { Main, Sub };
    virtual ~WebEngineClient() = default;
    // Asked before every navigation, the first load and a same-document change of the fragment
    // to one that starts with '?' ("#?...") included; false stops it. Other changes of the
    // fragment and of the history go ahead unasked, as in any browser.
    virtual bool shouldStartLoad(const std::string& url, Navigation kind, Frame frame) = 0;
    virtual void didStartLoad() {}
    virtual void didProgress(double fraction) {}
    virtual void didFinishLoad() {}
    virtual void didFailLoad(const std::string& error) {}
    virtual void didChangeTitle(const std::string& title) {}
    // The entry that goBack() went to is the page's now: the page it left is gone.
    virtual void didGoBack() {}
    // The page's alert() (returns at once) and confirm() (returns the user's answer).
    virtual void runAlert(const std::string& message) = 0;
    virtual bool runConfirm(const std::string& message) = 0;
};

// The engine behind a web view: a scripted one in tests and the headless app, a real browser
// engine in the desktop host (installed with WebView::setEngineFactory).
class WebEngine {
  public:
    virtual ~WebEngine() = default;
    // The client outlives nothing: the web view clears it before it goes away.
    virtual void setClient(WebEngineClient* client) = 0;
    virtual void load(const std::string& url) = 0;
    // Back goes to the last entry of the history that the passenger's tap or the app's load went
    // on from, passing over the ones the page made by itself (WebHistory); none, and it cannot.
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual std::string currentURL() const = 0;
    virtual std::string title() const = 0;
    virtual bool isLoading() const = 0;
    // Runs a script in the page; gives its result as text ("" when unsupported).
    virtual std::string evaluateJavaScript(const std::string& script) { return {}; }
};

}  // namespace ui
