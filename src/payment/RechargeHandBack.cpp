#include "src/payment/RechargeHandBack.h"

#include <vector>

namespace {

constexpr const char* kHandBackMarker = "#?";

// The text after the piece's last "=", the whole piece when it has none.
std::string valueOf(const std::string& piece) {
    const auto equals = piece.rfind('=');
    return equals == std::string::npos ? piece : piece.substr(equals + 1);
}

bool isDigits(const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos;
}

// Digits, then at most two decimals ("50", "0.5", "12.25"), in fen. Read by hand: strtod
// follows the process's locale, which the desktop host takes from the environment, and a
// decimal comma would make "12.25" read as 12.
std::optional<long long> plainFen(const std::string& text) {
    const auto point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string decimals = point == std::string::npos ? "00" : text.substr(point + 1);
    if (whole.empty() || whole.size() > 9 || !isDigits(whole) || decimals.empty() ||
        decimals.size() > 2 || !isDigits(decimals))
        return std::nullopt;
    long long fen = 0;
    for (const char c : whole + (decimals + "0").substr(0, 2)) fen = fen * 10 + (c - '0');
    return fen;
}

}  // namespace

std::optional<RechargeHandBack> RechargeHandBack::of(const std::string& address) {
    const auto marker = address.rfind(kHandBackMarker);
    if (marker == std::string::npos) return std::nullopt;
    std::vector<std::string> pieces;
    const std::string pairs = address.substr(marker + 2);
    for (std::size_t from = 0;;) {
        const auto amp = pairs.find('&', from);
        pieces.push_back(
            pairs.substr(from, amp == std::string::npos ? std::string::npos : amp - from));
        if (amp == std::string::npos) break;
        from = amp + 1;
    }
    const std::string amount = valueOf(pieces.front());
    const std::string gift = pieces.size() >= 2 ? valueOf(pieces.back()) : "0";
    const auto money = plainFen(amount);
    if (!money || *money <= 0) return RechargeHandBack{};
    // The gift is the server's to add: one that cannot be read (or is below 0) is none.
    const auto giftmoney = plainFen(gift).value_or(0);
    return RechargeHandBack{static_cast<double>(*money) / 100,
                            static_cast<double>(giftmoney) / 100};
}
