#pragma once

#include <functional>
#include <string>

#include "platform/base/Json.h"

// The app's door to the push client: set-up at launch, the device token and the remote
// notifications the system hands the app, and the registration id that sign-in sends.
class JPushHelper {
  public:
    // The system's result for a background fetch.
    enum FetchResult { NewData = 0, NoData = 1, Failed = 2 };
    using FetchCompletion = std::function<void(int result)>;

    static void setupWithOptions(const base::Json& launchOptions);
    static void registerDeviceToken(const base::Bytes& deviceToken);
    // Hands the notification to the push client, then reports the fetch finished with new data.
    static void handleRemoteNotification(const base::Json& userInfo, FetchCompletion completion);
    static std::string registrationID();
};
