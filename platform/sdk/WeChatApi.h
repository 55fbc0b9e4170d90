#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sdk {

// What the WeChat app reports back when it returns to ours.
struct WeChatResponse {
    enum class Kind { Pay, Auth, SendMessage };
    Kind kind = Kind::Pay;
    int errCode = 0;  // 0 success, -2 cancelled by the user, other values failures
    std::string errStr;
};

// A request to pay an order placed with WeChat Pay's order service (its prepay id), signed
// by the merchant.
struct WeChatPayReq {
    std::string partnerId;  // the merchant id
    std::string prepayId;
    std::string nonceStr;
    std::uint32_t timeStamp = 0;
    std::string package;
    std::string sign;
    std::string openID;  // the application id
};

class WeChatApiDelegate {
  public:
    virtual ~WeChatApiDelegate() = default;
    virtual void onResp(const WeChatResponse& response) = 0;
};

// The WeChat client library: the app registers its application id, and WeChat answers by
// opening an address whose scheme is that id; the response of a pay request comes back so.
class WeChatApi {
  public:
    virtual ~WeChatApi() = default;

    static std::shared_ptr<WeChatApi> shared();
    static void setShared(std::shared_ptr<WeChatApi> api);

    virtual bool registerApp(const std::string& appId) = 0;
    // Reads the response carried by `url` and hands it to `delegate` before returning. While a
    // pay request waits, a pay response is handed over only when it is WeChat's answer to that
    // request, once. False when the address is not a WeChat response for the registered id.
    virtual bool handleOpenURL(const std::string& url,
                               std::weak_ptr<WeChatApiDelegate> delegate) = 0;
    // Hands a pay request to the WeChat app; false when it could not be sent (no id
    // registered). The outcome arrives later through handleOpenURL.
    virtual bool sendReq(const WeChatPayReq& request) = 0;
};

}  // namespace sdk
