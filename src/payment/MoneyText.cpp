#include "src/payment/MoneyText.h"

#include <cmath>

std::optional<long long> MoneyText::fen(std::string_view yuan) {
    if (yuan.ends_with("元")) yuan.remove_suffix(std::string_view("元").size());
    long long whole = 0;
    std::size_t i = 0;
    for (; i < yuan.size() && yuan[i] >= '0' && yuan[i] <= '9'; ++i) {
        whole = whole * 10 + (yuan[i] - '0');
        if (whole * 100 > kMaxFen) return std::nullopt;
    }
    if (i == 0) return std::nullopt;
    long long cents = 0;
    if (i < yuan.size()) {
        if (yuan[i] != '.') return std::nullopt;
        const std::string_view decimals = yuan.substr(i + 1);
        if (decimals.size() > 2) return std::nullopt;
        for (std::size_t d = 0; d < 2; ++d) {
            const char c = d < decimals.size() ? decimals[d] : '0';
            if (c < '0' || c > '9') return std::nullopt;
            cents = cents * 10 + (c - '0');
        }
    }
    const long long total = whole * 100 + cents;
    if (total > kMaxFen) return std::nullopt;
    return total;
}

std::optional<long long> MoneyText::fen(const base::Json* value) {
    if (!value) return std::nullopt;
    if (value->is_string()) return fen(std::string_view(value->get_ref<const std::string&>()));
    if (!value->is_number()) return std::nullopt;
    const double yuan = value->get<double>();
    if (!std::isfinite(yuan) || yuan < 0 || yuan * 100 > double(kMaxFen)) return std::nullopt;
    return std::llround(yuan * 100);
}

std::string MoneyText::yuan(long long fen) {
    const bool negative = fen < 0;
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(fen)
                                                  : static_cast<unsigned long long>(fen);
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}
