#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Geometry.h"

namespace ui {

class Window;

// The running app as the platform sees it (one instance): its delegate and key window, the
// URLs it asked to open (recorded; the host may hand them on), the status bar, the network
// activity indicator and the icon badge. The host or a test drives the delegate's calls through
// launch(), openURLOnApp() and the notification entry points.
class Application {
  public:
    static Application& sharedApplication();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<Window> keyWindow() const;
    void setKeyWindow(const std::shared_ptr<Window>& w) { keyWindow_ = w; }
    // The delegate's window, else the key window.
    std::shared_ptr<Window> mainWindow() const;

    // Start-up: sets the delegate and calls its launch and became-active steps.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate,
                const ApplicationDelegate::Options& options = {});
    // A URL opened on this app from outside (a payment app returning).
    bool openURLOnApp(const std::string& url, const std::string& sourceApplication = {});
    void receiveRemoteNotification(const nlohmann::ordered_json& userInfo);
    void receiveRemoteNotification(const nlohmann::ordered_json& userInfo,
                                   ApplicationDelegate::FetchCompletion completion);
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }

    // The app asks to open a URL elsewhere (a phone number, the app store, a payment app).
    // Recorded in order; a handler installed by the host may act on it.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    void setOpenURLHandler(std::function<bool(const std::string&)> handler) {
        openURLHandler_ = std::move(handler);
    }

    enum class StatusBarStyle { Default, LightContent };
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle s) { statusBarStyle_ = s; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool h) { statusBarHidden_ = h; }
    // (0, 0, screen width, 20), or empty while hidden.
    Rect statusBarFrame() const;

    // The spinning network indicator in the status bar: shown while set here, while the
    // request layer's base::NetworkActivity switch is on, or while the source below says so.
    bool isNetworkActivityIndicatorVisible() const;
    void setNetworkActivityIndicatorVisible(bool v) { networkActivity_ = v; }
    // A source of "requests are running" (the network layer installs one); shown when true.
    void setNetworkActivitySource(std::function<bool()> source) {
        networkSource_ = std::move(source);
    }

    long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long n) { badge_ = n; }

    // Back to a fresh state (tests).
    void reset();

  private:
    Application() = default;
    std::shared_ptr<ApplicationDelegate> delegate_;
    std::weak_ptr<Window> keyWindow_;
    std::vector<std::string> openedURLs_;
    std::function<bool(const std::string&)> openURLHandler_;
    std::function<bool()> networkSource_;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    bool networkActivity_ = false;
    bool registeredForRemote_ = false;
    long badge_ = 0;
};

}  // namespace ui
