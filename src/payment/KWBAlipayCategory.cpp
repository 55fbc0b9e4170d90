/*
 * Builds, signs and submits one Alipay payment. alipayWithProductOrder loads the merchant data,
 * has orderInfo check and join the fields, signs exactly that text and passes the completed string
 * to the library. A refusal at either step skips the library and reports kFailed; otherwise the
 * library's result reaches the callback through codeForResult. The shared instance holds no
 * payment state, so what a payment needs travels in its order and callback.
 */
#include "src/payment/KWBAlipayCategory.h"

#include <utility>
#include <vector>

#include "platform/base/Crypto.h"
#include "platform/base/Log.h"
#include "platform/base/PercentEncoding.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/sdk/AlipaySdk.h"
#include "platform/ui/AlertView.h"
#include "src/common/SafeReaders.h"
#include "src/network/HTTPRequestManager.h"
#include "src/payment/MoneyText.h"

KWBAlipayCategory::Merchant KWBAlipayCategory::Merchant::fromSettings() {
    const auto& settings = base::Settings::shared();
    // The values are bound by position, so they must follow the order of Merchant's members; as
    // all are strings, a swap would still compile.
    Merchant merchant{settings.text("alipay.partner"), settings.text("alipay.seller"),
                      settings.text("alipay.privateKey"),
                      HTTPRequestManager::urlForPath(settings.text("alipay.notifyPath")),
                      settings.text("alipay.showUrl")};
    // Registered before the merchant data is handed out, so that no later log line can show the
    // key.
    base::Log::addSecret(merchant.privateKey);
    return merchant;
}

KWBAlipayCategory& KWBAlipayCategory::shareAlipay() {
    static KWBAlipayCategory instance;
    return instance;
}

std::optional<std::string> KWBAlipayCategory::orderInfo(const KWBAlipayOrderEntity& order,
                                                        const Merchant& merchant) {
    // The amount passes through whole fen, so "25.3" is read as 2530 and written anew from that. A
    // missing amount is no refusal: total_fee is then left out.
    std::optional<std::string> amount;
    if (order.amount) {
        const auto fen = MoneyText::fen(std::string_view(*order.amount));
        if (!fen) return std::nullopt;
        amount = MoneyText::yuan(*fen);
    }
    const std::vector<std::pair<const char*, std::optional<std::string>>> fields = {
        {"partner", merchant.partner},
        {"seller_id", merchant.seller},
        {"out_trade_no", order.tradeNumber},
        {"subject", order.productName},
        {"body", order.productDescription},
        {"total_fee", amount},
        {"notify_url", merchant.notifyURL},
        {"service", "mobile.securitypay.pay"},
        {"payment_type", order.paymentTypeString},
        {"_input_charset", "utf-8"},
        {"it_b_pay", "30m"},
        {"show_url", merchant.showURL},
        {"extra_common_param", "123456"},
    };
    std::string info;
    for (const auto& [key, value] : fields) {
        // Only an absent value drops its field; an empty text is still written, as key="".
        if (!value) continue;
        // Values stand unescaped between quotes; Alipay finds a value's end at a quote followed
        // by "&" and the next key, so "&" may stand nowhere and a quote only in the JSON body.
        if (value->find('&') != std::string::npos) return std::nullopt;
        // The key is a char pointer, so a plain comparison would compare addresses; the
        // string_view compares the text.
        if (std::string_view(key) != "body" && value->find('"') != std::string::npos)
            return std::nullopt;
        // Still empty until the first field is written, so the separator only goes between fields:
        // partner="A"&seller_id="B".
        if (!info.empty()) info += "&";
        info += std::string(key) + "=\"" + *value + "\"";
    }
    return info;
}

std::optional<std::string> KWBAlipayCategory::sign(const std::string& orderInfo,
                                                   const std::string& privateKey) {
    if (privateKey.empty()) return std::nullopt;
    const auto signature =
        base::Crypto::rsaSha1SignBase64(base::Crypto::pem(privateKey, "PRIVATE KEY"), orderInfo);
    if (!signature) return std::nullopt;
    // Base64 may contain "+", "/" and "=", which are all in this list: "a+/=" becomes
    // "a%2B%2F%3D". Only the signature is encoded; the order text has to stay as it was signed.
    return base::percentEncode(*signature, "!*'();:@&=+$,/?%#[]");
}

std::string KWBAlipayCategory::signedOrderString(const std::string& orderInfo,
                                                 const std::string& signature) {
    // These two fields come after signing and are not covered by the signature.
    return orderInfo + "&sign=\"" + signature + "\"&sign_type=\"RSA\"";
}

int KWBAlipayCategory::codeForResult(const base::Json& resultDic) {
    // A missing status reads as 0 and so ends as kUnknown, not as a failure.
    switch (safeInteger(resultDic, "resultStatus", 0)) {
        case 9000:
            return kPaid;
        case 8000:
            return kProcessing;
        case 4000:
            return kFailed;
        case 6001:
            return kCancelled;
        case 6002:
            return kNetworkError;
        default:
            return kUnknown;
    }
}

void KWBAlipayCategory::alipayWithProductOrder(const KWBAlipayOrderEntity& order,
                                               Callback callback) {
    // Posting keeps the callback from running inside the caller's own call. The outer lambda may
    // hold it by reference as it is used only within this method, but the posted one runs later
    // and needs its own copy.
    const auto refuse = [&callback](const char* why) {
        base::log("Alipay order not sent: ", why);
        base::RunLoop::main().post([callback] {
            if (callback) callback(kFailed);
        });
    };
    const Merchant merchant = Merchant::fromSettings();
    const auto info = orderInfo(order, merchant);
    if (!info) return refuse("a value would change the order text");
    const auto signature = sign(*info, merchant.privateKey);
    if (!signature) return refuse("the merchant key cannot be read");
    base::log(*signature);
    const std::string orderSpec = signedOrderString(*info, *signature);
    base::log("orderSpec = ", orderSpec);
    sdk::AlipaySdk::shared()->payOrder(orderSpec, kScheme, [callback](const base::Json& resultDic) {
        base::log("reslut = resultStatus ", safeString(resultDic, "resultStatus"), ", memo ",
                  safeString(resultDic, "memo"), " (main thread)");
        if (callback) callback(codeForResult(resultDic));
    });
}

void KWBAlipayCategory::showPendingAlert() {
    ui::AlertView::create("支付处理中",
                          "支付宝正在确认这笔付款，请勿重复支付，稍后可在行程记录中查看结果", {},
                          "确定")
        ->show();
}
