#pragma once

#include <memory>
#include <string>

#include "platform/base/Json.h"

namespace sdk {

// The push-message client. The app registers for remote notifications, starts the client with
// its launch options and hands it the device token and the remote notifications the system
// delivers. The client's own custom messages (a content text and an extras dictionary) are
// posted on the default notification center as kNetworkDidReceiveMessageNotification, with
// the user info {"content": text, "extras": dictionary}, on the main thread.
class PushClient {
  public:
    static constexpr const char* kNetworkDidReceiveMessageNotification =
        "PushNetworkDidReceiveMessageNotification";

    // Kinds of remote notification, as a mask.
    enum NotificationType : unsigned { Badge = 1, Sound = 2, Alert = 4 };

    virtual ~PushClient() = default;

    static std::shared_ptr<PushClient> shared();
    static void setShared(std::shared_ptr<PushClient> client);

    virtual void registerForRemoteNotificationTypes(unsigned types,
                                                    const base::Json& categories) = 0;
    virtual void setupWithOption(const base::Json& launchOptions) = 0;
    virtual void registerDeviceToken(const base::Bytes& deviceToken) = 0;
    virtual void handleRemoteNotification(const base::Json& userInfo) = 0;
    // Given by the push service once the client has registered; empty before.
    virtual std::string registrationID() const = 0;

    // Posts one custom message to the app (main thread).
    static void postCustomMessage(const std::string& content, const base::Json& extras);
};

}  // namespace sdk
