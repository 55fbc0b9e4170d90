#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "src/payment/LikeMoneyModel.h"

// What the payment page reads from an order's information (the server's answer about the
// order, kept as UTF-8 JSON bytes under "info" in the stored order): the vouchers offered, the
// coupon's value and the coupons' version. Information that is missing or no JSON offers no
// voucher and a coupon of 0; so does a missing or null coupon value, or one below 0.
class PayOrderInfo {
  public:
    std::vector<std::shared_ptr<LikeMoneyModel>> likeMoneyGroup;
    std::optional<long long> denomination = 0;  // the coupon's value, fen; none: no amount
    std::string coupons_version;

    static PayOrderInfo fromOrderObject(const base::Json& orderObject);
};
