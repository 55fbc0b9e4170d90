// The addresses the app's web pages go to that the app acts on itself: the travel records'
// "phoneto://" and "payto://" links and the top-up page's "#?" hand-back. A link is taken only
// with a sane value (a phone number of its alphabet and length, an order id of digits), and a
// hand-back only with an amount above 0 of at most two decimals, read exactly.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/account/TravelRecordLink.h"
#include "src/payment/MoneyText.h"
#include "src/payment/RechargeHandBack.h"

namespace {

bool onlyOf(const std::string& text, std::string_view alphabet) {
    return text.find_first_not_of(alphabet) == std::string::npos;
}

// A value the page may hand back: at most two decimals, exactly what its text says.
bool isExactAmount(double value) {
    if (!std::isfinite(value) || value < 0 || value >= 1e9) return false;
    return static_cast<double>(std::llround(value * 100)) / 100 == value;
}

void checkRecordLink(const std::string& url) {
    using Kind = TravelRecordLink::Kind;
    const auto link = TravelRecordLink::of(url);
    const bool phone = url.find(TravelRecordLink::kPhoneMarker) != std::string::npos;
    const bool pay = url.find(TravelRecordLink::kPayMarker) != std::string::npos;
    if ((link.kind == Kind::None) != (!phone && !pay)) std::abort();
    if (!link.taken) return;
    const std::string marker =
        link.kind == Kind::Phone ? TravelRecordLink::kPhoneMarker : TravelRecordLink::kPayMarker;
    if (url.rfind(marker, 0) != 0) std::abort();
    if (link.value != url.substr(url.rfind(marker) + marker.size())) std::abort();
    if (link.kind == Kind::Phone &&
        (link.value.size() < 3 || link.value.size() > 20 || !onlyOf(link.value, "0123456789+-")))
        std::abort();
    if (link.kind == Kind::Pay &&
        (link.value.empty() || link.value.size() > 20 || !onlyOf(link.value, "0123456789")))
        std::abort();
}

void checkHandBack(const std::string& url) {
    const auto handBack = RechargeHandBack::of(url);
    const auto marker = url.rfind("#?");
    if (handBack.has_value() != (marker != std::string::npos)) std::abort();
    if (!handBack) return;
    if (handBack->money <= 0) {
        if (handBack->money != 0 || handBack->giftmoney != 0) std::abort();
        return;
    }
    if (!isExactAmount(handBack->money) || !isExactAmount(handBack->giftmoney)) std::abort();
    // The amount is the first value as the passenger's own amounts are read, to the fen (those
    // stop at 100 million yuan; a hand-back may say up to a billion).
    std::string first = url.substr(marker + 2);
    first = first.substr(0, first.find('&'));
    if (const auto equals = first.rfind('='); equals != std::string::npos)
        first = first.substr(equals + 1);
    const long long money = std::llround(handBack->money * 100);
    const auto fen = MoneyText::fen(std::string_view(first));
    if (money <= MoneyText::kMaxFen && (!fen || *fen != money)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    checkRecordLink(url);
    checkHandBack(url);
    return 0;
}
