#pragma once

#include <optional>
#include <string>

#include "platform/sdk/WeChatApi.h"

namespace sdk {

// The sandbox library. A response arrives as "<app id>://pay/?ret=0&errStr=..." (kinds by
// host: "pay", "oauth", "sendmessage"); an address of another scheme, an unknown kind or a
// missing or non-numeric "ret" is not a response.
class WeChatSandbox final : public WeChatApi {
  public:
    bool registerApp(const std::string& appId) override;
    bool handleOpenURL(const std::string& url, std::weak_ptr<WeChatApiDelegate> delegate) override;

    // The response an address carries, or none (also used by the test double).
    static std::optional<WeChatResponse> responseFromURL(const std::string& url,
                                                         const std::string& appId);

    const std::string& appId() const { return appId_; }

  private:
    std::string appId_;
};

}  // namespace sdk
