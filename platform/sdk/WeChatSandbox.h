#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/PaymentAnswer.h"
#include "platform/sdk/WeChatApi.h"

namespace sdk {

// The sandbox library. A response arrives as "<app id>://pay/?ret=0&errStr=..." (kinds by
// host: "pay", "oauth", "sendmessage"); an address of another scheme, an unknown kind or a
// missing or non-numeric "ret" is not a response.
//
// A pay request is checked as WeChat would: the registered id, the merchant, the package and
// the MD5 signature of its six fields with the merchant key. It is then put to the passenger
// in an alert ("确认支付" or "取消"), or answered with a scripted code, and the answer returns
// to the app by its address (a failed check answers -1), with a return key drawn for that
// request. While a request waits, only that answer is a pay response, once; any other pay
// address is logged and delivers nothing. Made with make_shared: a sandbox that went away
// answers nothing.
class WeChatSandbox final : public WeChatApi, public std::enable_shared_from_this<WeChatSandbox> {
  public:
    struct Merchant {
        std::string mchId;
        std::string key;
    };

    // The merchant from the settings ("wechatPay.mchId", "wechatPay.key").
    WeChatSandbox();
    explicit WeChatSandbox(Merchant merchant);

    bool registerApp(const std::string& appId) override;
    bool handleOpenURL(const std::string& url, std::weak_ptr<WeChatApiDelegate> delegate) override;
    bool sendReq(const WeChatPayReq& request) override;

    // The next pay request is answered with this code instead of asking.
    void scriptNextErrCode(int errCode);

    // The response an address carries, or none (also used by the test double).
    static std::optional<WeChatResponse> responseFromURL(const std::string& url,
                                                         const std::string& appId);
    // Why WeChat would refuse the request; empty when it passes.
    static std::string checkPayReq(const WeChatPayReq& request, const std::string& appId,
                                   const Merchant& merchant);
    // WeChat Pay's MD5 signature as its servers compute it: "k=v&" for the non-empty values
    // but "sign" in byte order of the keys, then "key=" and the merchant key; 32 uppercase digits.
    static std::string sign(const std::vector<std::pair<std::string, std::string>>& fields,
                            const std::string& key);
    // The address that hands a pay response back to the app, with the request's return key.
    static std::string payResponseURL(const std::string& appId, int errCode,
                                      const std::string& errStr, const std::string& returnKey = {});

    const std::string& appId() const { return appId_; }

  private:
    void answer(int errCode, const std::string& errStr);

    Merchant merchant_;
    std::string appId_;
    std::deque<int> scripted_;
    PaymentAnswer answer_;
};

}  // namespace sdk
