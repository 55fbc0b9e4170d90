#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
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
//
// However the service answers, the client pauses between requests: kPollPauseSeconds after an
// answer, and after a failure a pause that doubles from kFirstRetrySeconds up to
// kMaxRetrySeconds until a request goes through again. A failure is logged once per kind, not
// once per try.
class PushSandboxClient final : public PushClient {
  public:
    // Waits `seconds` on the client's thread; false when the client is being dropped.
    using Pause = std::function<bool(double seconds)>;

    static constexpr double kPollPauseSeconds = 1;
    static constexpr double kFirstRetrySeconds = 2;
    static constexpr double kMaxRetrySeconds = 60;

    PushSandboxClient();
    explicit PushSandboxClient(std::string endpoint);
    // Tests see the pauses the client takes (and may end its thread by answering false).
    PushSandboxClient(std::string endpoint, Pause pause);
    ~PushSandboxClient() override;

    void registerForRemoteNotificationTypes(unsigned types, const base::Json& categories) override;
    void setupWithOption(const base::Json& launchOptions) override;
    void registerDeviceToken(const base::Bytes& deviceToken) override;
    void handleRemoteNotification(const base::Json& userInfo) override;
    std::string registrationID() const override;

    unsigned notificationTypes() const { return types_; }

  private:
    void run();
    // Each gives what went wrong, or an empty text when the request went through.
    std::string registerWithService();
    std::string pollOnce();
    bool waitBeforeRetry(double seconds);

    std::string endpoint_;
    Pause pause_;
    unsigned types_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::string registrationId_;
    std::string deviceToken_;
    long long lastMessage_ = 0;
    std::atomic<bool> stop_{false};
    void* handle_ = nullptr;  // the worker's CURL handle, while it runs
    std::thread worker_;
};

}  // namespace sdk
