#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/base/Json.h"
#include "src/payment/KWBAlipayOrderEntity.h"

// The Alipay channel: turns a payment into Alipay's order string, signs it with the merchant's
// RSA key (SHA-1, PKCS#1 v1.5), hands it to the Alipay library and reduces the library's result
// status to a code for the caller:
//
//   KWBAlipayOrderEntity order;
//   order.tradeNumber = TradeNumber::next();
//   order.productName = "使用支付宝付款";
//   order.productDescription = passBack;
//   order.amount = MoneyText::yuan(fen);
//   order.setPaymentType(3);
//   KWBAlipayCategory::shareAlipay().alipayWithProductOrder(order, [](int code) {
//       // kPaid; kProcessing and kUnknown: not known yet; every other code: not paid
//   });
//
// An order that cannot be made safely (a value that would change the order text, an amount that
// is not yuan with at most two decimals, a private key that cannot be read) is never handed to
// Alipay: its callback gets kFailed, so the caller shows its own failure text.
class KWBAlipayCategory {
  public:
    enum Code {
        kPaid = 0,          // 9000
        kProcessing = 1,    // 8000: Alipay has not settled it yet
        kFailed = 2,        // 4000, or refused before reaching Alipay
        kCancelled = 3,     // 6001
        kNetworkError = 4,  // 6002
        kUnknown = 5,       // any other status, or none
    };
    using Callback = std::function<void(int code)>;

    // The merchant's data, from the settings "alipay.*" (the key is held in memory only).
    struct Merchant {
        std::string partner;
        std::string seller;
        std::string privateKey;  // Base64 of an unencrypted PKCS#8 key, one line
        std::string notifyURL;
        std::string showURL;
        static Merchant fromSettings();
    };

    // The scheme Alipay returns to.
    static constexpr const char* kScheme = "hgvakc80604";

    static KWBAlipayCategory& shareAlipay();

    // Returns at once; `callback` runs once, later, on the main loop.
    void alipayWithProductOrder(const KWBAlipayOrderEntity& order, Callback callback);

    // The order information (13 fields in their order, each key="value", joined by "&"); none
    // when a value holds "&", or a quote outside the body, or the amount is not yuan.
    static std::optional<std::string> orderInfo(const KWBAlipayOrderEntity& order,
                                                const Merchant& merchant);
    // The signature of the order information, Base64 then percent-encoded; none when the key
    // cannot be read.
    static std::optional<std::string> sign(const std::string& orderInfo,
                                           const std::string& privateKey);
    // The order information followed by the signature and its type.
    static std::string signedOrderString(const std::string& orderInfo,
                                         const std::string& signature);
    static int codeForResult(const base::Json& resultDic);

    // Tells the passenger that Alipay has not settled the payment yet (kProcessing, kUnknown):
    // it may still go through, so it must not look like a failure that invites paying again.
    static void showPendingAlert();
};
