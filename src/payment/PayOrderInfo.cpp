/*
 * Decodes the JSON bytes stored under "info" and picks the vouchers, coupon value and coupons'
 * version from them; without binary bytes it reads from an empty object.
 */
#include "src/payment/PayOrderInfo.h"

#include <string_view>

#include "src/common/SafeReaders.h"
#include "src/payment/MoneyText.h"

PayOrderInfo PayOrderInfo::fromOrderObject(const base::Json& orderObject) {
    base::Json info = base::Json::object();
    if (const base::Json* bytes = jsonValue(orderObject, "info"); bytes && bytes->is_binary()) {
        const auto& raw = bytes->get_binary();
        info = base::parseJsonFromOutside(
            std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
    }
    PayOrderInfo read;
    const base::Json* likemoney = jsonValue(info, "likemoney");
    read.likeMoneyGroup =
        LikeMoneyModel::parserLikeMoneyGroupWithObject(likemoney ? *likemoney : base::Json());
    // A value that is present but unreadable stays none, which lets the payment page refuse it
    // instead of charging without the discount.
    read.denomination = MoneyText::serverFen(jsonValue(info, "coupons_standard"), 0);
    if (read.denomination && *read.denomination < 0) read.denomination = 0;
    read.coupons_version = safeString(info, "coupons_version");
    return read;
}
