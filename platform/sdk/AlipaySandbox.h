#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/AlipaySdk.h"
#include "platform/sdk/PaymentAnswer.h"

namespace sdk {

// The sandbox library. It checks an order as Alipay would: the fields in their fixed order,
// the merchant (partner and seller), and the RSA-SHA1 signature over the exact order text with
// the merchant's public key. It then asks the passenger in an alert ("付款" or "取消"), or
// takes a scripted status, and returns to the app through the app's address:
// "<scheme>://safepay/?resultStatus=9000&memo=...&result=...&returnKey=...". Only that answer,
// with the key drawn for the payment, ends it. Made with make_shared: a sandbox that went away
// answers nothing.
class AlipaySandbox final : public AlipaySdk, public std::enable_shared_from_this<AlipaySandbox> {
  public:
    // The merchant as Alipay knows it; the public key is Base64 of its DER form on one line.
    struct Merchant {
        std::string partner;
        std::string seller;
        std::string publicKey;
    };
    // An order as the sandbox read it: its fields in order (the signature and its type
    // included) and the first fault found, empty when it passed every check.
    struct CheckedOrder {
        base::Json fields = base::Json::object();
        std::string fault;
    };

    // The merchant from the settings ("alipay.partner", "alipay.seller", "alipay.publicKey").
    AlipaySandbox();
    explicit AlipaySandbox(Merchant merchant);

    void payOrder(const std::string& orderString, const std::string& scheme,
                  Completion completion) override;
    void processOrderWithPaymentResult(const std::string& url, Completion completion) override;

    // The next payment answers with this status instead of asking; none: no status at all.
    void scriptNextStatus(std::optional<std::string> status);

    static CheckedOrder checkOrder(const std::string& orderString, const Merchant& merchant);
    // The result a returning address carries when it is one of the five statuses; none else.
    static std::optional<base::Json> resultFromURL(const std::string& url);
    // The address that hands a result back to the app, with the payment's return key.
    static std::string resultURL(const std::string& scheme,
                                 const std::optional<std::string>& status, const std::string& memo,
                                 const std::string& returnKey = {});

  private:
    void answer(const std::string& scheme, const std::optional<std::string>& status,
                const std::string& memo);

    Merchant merchant_;
    std::deque<std::optional<std::string>> scripted_;
    Completion waiting_;
    PaymentAnswer answer_;
};

}  // namespace sdk
