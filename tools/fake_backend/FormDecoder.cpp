#include "tools/fake_backend/FormDecoder.h"

namespace fake {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string FormDecoder::unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> FormDecoder::decode(std::string_view form) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    while (start <= form.size() && !form.empty()) {
        auto end = form.find('&', start);
        if (end == std::string_view::npos) end = form.size();
        const auto piece = form.substr(start, end - start);
        if (!piece.empty()) {
            const auto eq = piece.find('=');
            if (eq == std::string_view::npos) {
                pairs.emplace_back(unescape(piece), std::string());
            } else {
                pairs.emplace_back(unescape(piece.substr(0, eq)), unescape(piece.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
    return pairs;
}

}  // namespace fake
