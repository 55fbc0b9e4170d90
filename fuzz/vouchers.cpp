// The payment page's reading of an order's information: the vouchers ("likemoney"), the
// coupon's value and the coupons' version. The input is the information's bytes as the server
// sent them. Every value read is no amount or one the page can show and take off: never below 0,
// and a voucher never leaves more to pay than there was, nor less than nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/Json.h"
#include "src/common/SafeReaders.h"
#include "src/model/NumberValue.h"
#include "src/payment/MoneyText.h"
#include "src/payment/PayOrderInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    base::Json order = base::Json::object();
    order["orderId"] = "1001";
    order["info"] = base::Json::binary(base::Bytes(data, data + size));
    const auto info = PayOrderInfo::fromOrderObject(order);
    if (info.denomination && (*info.denomination < 0 || *info.denomination > MoneyText::kMaxFen))
        std::abort();
    base::jsonText(base::Json(info.coupons_version));
    for (const auto& voucher : info.likeMoneyGroup) {
        if (!voucher) std::abort();
        const auto face = voucher->faceValueFen();
        if (face && (*face < 0 || *face > MoneyText::kMaxFen)) std::abort();
        safeString(&voucher->lmName);
        NumberValue(voucher->lmID).integerValue();
        for (const long long entered : {0LL, 1LL, 99LL, 100LL, 2530LL, MoneyText::kMaxFen}) {
            const auto left = voucher->amountAfter(entered);
            if (left.has_value() != face.has_value()) std::abort();
            if (left && (*left < 0 || *left > entered)) std::abort();
        }
    }
    return 0;
}
