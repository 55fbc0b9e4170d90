/*
 * Converts text to and from percent escapes, byte by byte and in a single pass. The two are not
 * exact inverses: encoding leaves "+" alone unless alsoEscape names it, while decoding turns "+"
 * into a space.
 */
#include "platform/base/PercentEncoding.h"

namespace base {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            // For "%2B" this gives 2 * 16 + 11 = 43, a "+", which is not looked at again and so
            // stays a plus.
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c == '+' ? ' ' : c);
        }
    }
    return out;
}

std::string percentEncode(std::string_view text, std::string_view alsoEscape) {
    static constexpr std::string_view kNeverInAddress = " \"<>\\^`{|}%";
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up compare above 0x7e instead of as negative numbers.
        const auto byte = static_cast<unsigned char>(c);
        const bool escape = byte < 0x21 || byte > 0x7e ||
                            kNeverInAddress.find(c) != std::string_view::npos ||
                            alsoEscape.find(c) != std::string_view::npos;
        if (!escape) {
            out.push_back(c);
            continue;
        }
        out.push_back('%');
        // The byte 0xE9 gives digits 14 and 9, written "%E9".
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0f]);
    }
    return out;
}

}  // namespace base
