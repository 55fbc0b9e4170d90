#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sdk/PushClient.h"

namespace sdk {

// The sandbox push client. It talks to a push endpoint (a setting) over HTTP on a thread of its
// own: "POST <endpoint>/register" gives the registration id, then "GET <endpoint>/messages
// ?rid=..&after=.." is a long poll answered with {"messages": [{"id", "content", "extras"}]}.
// Each message is posted to the app on the main run loop. An empty endpoint means no push
// service: the client stays unregistered and quiet.
class PushSandboxClient final : public PushClient {
  public:
    PushSandboxClient();
    explicit PushSandboxClient(std::string endpoint);
    ~PushSandboxClient() override;

    void registerForRemoteNotificationTypes(unsigned types, const base::Json& categories) override;
    void setupWithOption(const base::Json& launchOptions) override;
    void registerDeviceToken(const base::Bytes& deviceToken) override;
    void handleRemoteNotification(const base::Json& userInfo) override;
    std::string registrationID() const override;

    unsigned notificationTypes() const { return types_; }

  private:
    void run();
    bool registerWithService();
    bool pollOnce();
    bool waitBeforeRetry(double seconds);

    std::string endpoint_;
    unsigned types_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::string registrationId_;
    std::string deviceToken_;
    long long lastMessage_ = 0;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

}  // namespace sdk
