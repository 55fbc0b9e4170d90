#pragma once

#include <memory>
#include <string>

#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/ApplicationDelegate.h"
#include "src/model/AppNotifications.h"

class ZRLoginEntity;
namespace ui {
class Window;
}

// The application delegate: starts the app (order sound, service keys, the launch
// advertisement as the window's root, push, WeChat) and turns what arrives from outside while
// it runs (push messages, remote notifications, addresses opened by the payment apps, WeChat's
// responses) into platform calls or the four notifications above.
class AppDelegate : public ui::ApplicationDelegate,
                    public sdk::WeChatApiDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
  public:
    // The one delegate of the running app (made on first use).
    static std::shared_ptr<AppDelegate> shared();
    // Replaces it (a test's fresh start).
    static void setShared(std::shared_ptr<AppDelegate> delegate);

    std::shared_ptr<ui::Window> window() const override { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }

    // Launch.
    bool willFinishLaunchingWithOptions(ui::Application& app, const Options& options) override;
    bool didFinishLaunchingWithOptions(ui::Application& app, const Options& options) override;
    void playSoundEffect(const std::string& name);
    void configureAPIKey();

    // Remote notifications.
    void didRegisterForRemoteNotificationsWithDeviceToken(
        ui::Application& app, const std::vector<std::uint8_t>& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(ui::Application& app,
                                                          const std::string& error) override;
    void didReceiveRemoteNotification(ui::Application& app, const base::Json& userInfo) override;
    void didReceiveRemoteNotification(ui::Application& app, const base::Json& userInfo,
                                      ui::ApplicationDelegate::FetchCompletion completion) override;

    // Addresses opened on the app by another app.
    bool handleOpenURL(const std::string& url) override;
    bool openURL(ui::Application& app, const std::string& url,
                 const std::string& sourceApplication) override;

    // The push client's custom message; WeChat's response.
    void networkDidReceiveMessage(const base::Notification& notification);
    void onResp(const sdk::WeChatResponse& response) override;

  private:
    bool isWeChatURL(const std::string& url) const;

    std::shared_ptr<ui::Window> window_;
    base::NotificationCenter::Observation messageObservation_;
};
