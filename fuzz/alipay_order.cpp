// The Alipay order text the app builds from outside values (the trade number, the pass-back
// body with the server's coupon version and order id, the amount): any order the app agrees to
// build must reach Alipay as it was meant, so the sandbox, reading it as Alipay does, finds
// every field with the value given, the signature good, and an amount the app took as yuan.
// The input holds the five values separated by NUL bytes; its first byte says which are given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Settings.h"
#include "platform/sdk/AlipaySandbox.h"
#include "src/payment/KWBAlipayCategory.h"
#include "src/payment/MoneyText.h"

namespace {

KWBAlipayCategory::Merchant merchant;
sdk::AlipaySandbox::Merchant alipay;

std::string field(const base::Json& fields, const char* key) {
    const auto it = fields.find(key);
    return it == fields.end() ? std::string("<none>") : it->get<std::string>();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The sandbox merchant of the settings staged beside the fuzz programs.
    const auto& settings = base::Settings::shared();
    merchant = {settings.text("alipay.partner"), settings.text("alipay.seller"),
                settings.text("alipay.privateKey"), "http://127.0.0.1:8080/notify",
                settings.text("alipay.showUrl")};
    alipay = {merchant.partner, merchant.seller, settings.text("alipay.publicKey")};
    if (merchant.privateKey.empty() || alipay.publicKey.empty()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned given = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> values;
    while (values.size() < 5) {
        const auto nul = rest.find('\0');
        values.emplace_back(rest.substr(0, nul));
        rest.remove_prefix(nul == std::string_view::npos ? rest.size() : nul + 1);
    }
    KWBAlipayOrderEntity order;
    std::optional<std::string>* slots[] = {&order.tradeNumber, &order.productName,
                                           &order.productDescription, &order.amount,
                                           &order.paymentTypeString};
    for (std::size_t i = 0; i < 5; ++i)
        if (given & (1u << i)) *slots[i] = values[i];

    const auto info = KWBAlipayCategory::orderInfo(order, merchant);
    if (!info) return 0;
    const auto signature = KWBAlipayCategory::sign(*info, merchant.privateKey);
    if (!signature) std::abort();
    const auto checked = sdk::AlipaySandbox::checkOrder(
        KWBAlipayCategory::signedOrderString(*info, *signature), alipay);
    if (checked.fault == "字段顺序或格式错误" || checked.fault == "签名验证失败") std::abort();
    const std::pair<const char*, const std::optional<std::string>*> sent[] = {
        {"out_trade_no", slots[0]},
        {"subject", slots[1]},
        {"body", slots[2]},
        {"payment_type", slots[4]}};
    for (const auto& [key, value] : sent)
        if (field(checked.fields, key) != (*value ? **value : "<none>")) std::abort();
    if (order.amount) {
        const auto fen = MoneyText::fen(std::string_view(*order.amount));
        if (!fen || field(checked.fields, "total_fee") != MoneyText::yuan(*fen)) std::abort();
        if (*fen > 0 && checked.fault == "金额错误") std::abort();
    }
    return 0;
}
