#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ui {

class Application;
class Window;

// What the application tells the app: launch and activity changes, URLs opened on the app (a
// payment app returning), and remote-notification registration and messages. Every call has a
// default that does nothing.
class ApplicationDelegate {
  public:
    using Options = nlohmann::ordered_json;
    virtual ~ApplicationDelegate() = default;

    virtual std::shared_ptr<Window> window() const { return nullptr; }

    // Launch comes in two steps: will-finish (before the first screen), then did-finish.
    virtual bool willFinishLaunchingWithOptions(Application&, const Options&) { return true; }
    virtual bool didFinishLaunchingWithOptions(Application&, const Options&) { return true; }
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}

    // A URL opened on the app by another app.
    virtual bool openURL(Application&, const std::string& url,
                         const std::string& sourceApplication) {
        return handleOpenURL(url);
    }
    virtual bool handleOpenURL(const std::string&) { return false; }

    virtual void didRegisterForRemoteNotificationsWithDeviceToken(
        Application&, const std::vector<std::uint8_t>&) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application&,
                                                                  const std::string&) {}
    virtual void didReceiveRemoteNotification(Application&, const nlohmann::ordered_json&) {}
    // A notification that may start a background fetch: the delegate reports the fetch finished
    // once, with 0 new data, 1 no data or 2 failed. By default the plain call, then "no data".
    using FetchCompletion = std::function<void(int result)>;
    virtual void didReceiveRemoteNotification(Application& app,
                                              const nlohmann::ordered_json& userInfo,
                                              FetchCompletion completion) {
        didReceiveRemoteNotification(app, userInfo);
        if (completion) completion(1);
    }
};

}  // namespace ui
