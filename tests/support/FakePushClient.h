#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/PushClient.h"

// Push client double: records what the app hands it and lets a test deliver custom messages
// directly, without a push service.
class FakePushClient final : public sdk::PushClient {
  public:
    void registerForRemoteNotificationTypes(unsigned types, const base::Json& categories) override {
        registeredTypes.push_back(types);
        calls.push_back("registerForRemoteNotificationTypes");
    }
    void setupWithOption(const base::Json& launchOptions) override {
        setupOptions.push_back(launchOptions);
        calls.push_back("setupWithOption");
        if (onSetup) onSetup();
    }
    void registerDeviceToken(const base::Bytes& deviceToken) override {
        deviceTokens.push_back(deviceToken);
    }
    void handleRemoteNotification(const base::Json& userInfo) override {
        remoteNotifications.push_back(userInfo);
    }
    std::string registrationID() const override { return registrationId; }

    // As if the push service had sent this message.
    void deliver(const std::string& content, const base::Json& extras) {
        postCustomMessage(content, extras);
    }

    std::string registrationId = "rid-test-0001";
    std::vector<unsigned> registeredTypes;
    std::vector<base::Json> setupOptions;
    std::vector<base::Bytes> deviceTokens;
    std::vector<base::Json> remoteNotifications;
    std::vector<std::string> calls;
    // Runs when the app sets the client up (to see what the app had done by then).
    std::function<void()> onSetup;
};
