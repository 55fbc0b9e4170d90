/*
 * Splits form text into decoded pairs, keeping their order and any repeated names.
 */
#include "tools/fake_backend/FormDecoder.h"

#include "platform/base/PercentEncoding.h"

namespace fake {

std::string FormDecoder::unescape(std::string_view text) {
    return base::percentDecode(text);
}

std::vector<std::pair<std::string, std::string>> FormDecoder::decode(std::string_view form) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    // "a=1&&b&c=x=y" gives (a, 1), (b, empty) and (c, x=y). Splitting comes before decoding, so an
    // escaped "&" or "=" stays inside its value. The last piece sets `start` past the size, which
    // ends the loop.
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
