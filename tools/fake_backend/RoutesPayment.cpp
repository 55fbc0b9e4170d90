/*
 * Answers the coupon check, three ways of paying and the trip rating, refusing requests whose
 * fields are missing or malformed before any state changes. Balance and cash payments share one
 * set of paid order ids, so an order paid one way is refused the other way. The appConsume_v3
 * handler only issues a transaction number and leaves that set alone.
 */
#include "tools/fake_backend/RoutesPayment.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "tools/fake_backend/FakeBackend.h"

namespace fake {

namespace {

using base::Json;

// Shared by the payment handlers through a shared_ptr they capture, so it lives as long as they
// do. `mutex` guards both other fields.
struct Payments {
    std::mutex mutex;
    std::set<std::string> paidOrders;
    long long nextTransaction = 1;
};

// "12.50": digits, a point and exactly two decimals, as the app sends yuan.
bool isYuan(const std::string& text) {
    // In "12.50" the point is at 2 and the size is 5, leaving 3 characters from the point on;
    // "0.5" leaves 2 and fails. A second point fails the digit check below.
    const auto point = text.find('.');
    if (point == std::string::npos || point == 0 || text.size() - point != 3) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != point && (text[i] < '0' || text[i] > '9')) return false;
    return true;
}

// Only for text that passed isYuan, since it cuts at fixed places: "12.50" gives 12 * 100 + 50 =
// 1250. Whole numbers make the comparisons exact.
long long fen(const std::string& yuan) {
    return std::stoll(yuan.substr(0, yuan.size() - 3)) * 100 +
           std::stoll(yuan.substr(yuan.size() - 2));
}

bool isWholeNumber(const std::string& text) {
    return !text.empty() && text.size() <= 12 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

bool missing(const FakeRequest& r, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (r.field(name).empty()) return true;
    return false;
}

}  // namespace

void installPaymentRoutes(FakeBackend& backend) {
    auto payments = std::make_shared<Payments>();

    backend.route("passenger_v_1_2/order/comfirmCoupons_v3", [](const FakeRequest& r) {
        if (missing(r, {"uid", "token"})) return FakeAnswer::json(refusalBody("参数错误"));
        return FakeAnswer::json({{"flag", 1}, {"message", "优惠券可用"}});
    });

    backend.route("passenger_v_1_3/Balance/balancepay_v3", [payments](const FakeRequest& r) {
        if (missing(r, {"uid", "orid", "token", "kid"}))
            return FakeAnswer::json(refusalBody("参数错误"));
        const auto amount = r.field("amount");
        const auto total = r.field("total");
        // The form checks must stay in front: they keep fen() from running on text it cannot cut
        // or convert. The amount may be below the total, but not above it or zero.
        if (!isYuan(amount) || !isYuan(total) || fen(amount) > fen(total) || fen(amount) == 0)
            return FakeAnswer::json(refusalBody("支付金额错误"));
        std::lock_guard lock(payments->mutex);
        // insert() tests and marks the order in one step under the lock, so of two simultaneous
        // payments one is refused. It comes after the checks so that a refused amount does not
        // mark the order as paid.
        if (!payments->paidOrders.insert(r.field("orid")).second)
            return FakeAnswer::json(refusalBody("订单已支付"));
        return FakeAnswer::json({{"flag", 1}, {"message", "支付成功"}});
    });

    backend.route("passenger_v_1_2/order/payCash_v3", [payments](const FakeRequest& r) {
        if (missing(r, {"uid", "or_id", "token"})) return FakeAnswer::json(refusalBody("参数错误"));
        std::lock_guard lock(payments->mutex);
        if (!payments->paidOrders.insert(r.field("or_id")).second)
            return FakeAnswer::json(refusalBody("订单已支付"));
        return FakeAnswer::json({{"flag", 1}, {"message", "支付成功"}});
    });

    backend.route("passenger_v_1_3/upacp/appConsume_v3", [payments](const FakeRequest& r) {
        if (missing(r, {"uid", "or_id", "token", "reqReserved"}))
            return FakeAnswer::json(refusalBody("参数错误"));
        const auto amount = r.field("amount");
        // The second test refuses zero in any length, such as "0" or "000".
        if (!isWholeNumber(amount) || amount.find_first_not_of('0') == std::string::npos)
            return FakeAnswer::json(refusalBody("交易金额错误"));
        std::lock_guard lock(payments->mutex);
        char tn[32];
        // The counter is padded to 11 digits, so the first number is 20161217000000000001.
        std::snprintf(tn, sizeof tn, "201612170%011lld", payments->nextTransaction++);
        return FakeAnswer::json({{"flag", 1}, {"tn", tn}});
    });

    backend.route("Passenger_v_1_3/order/evaluate", [](const FakeRequest& r) {
        const auto level = r.field("level");
        // The length test refuses both an empty level and "10"; "0" is accepted.
        if (r.field("id").empty() || level.size() != 1 || level[0] < '0' || level[0] > '5')
            return FakeAnswer::json(refusalBody("评价失败"));
        return FakeAnswer::json({{"flag", 1}, {"message", "评价成功"}});
    });
}

}  // namespace fake
