/*
 * Walks UTF-8 text one code point at a time and counts what each would take in UTF-16. The decoder
 * next() drives the decoding, counting and offset functions. The range functions turn UTF-16
 * positions into byte offsets through byteOffset() and then cut the bytes.
 */
#include "platform/ui/Utf16.h"

namespace ui::utf16 {

namespace {
// Decodes one code point at `i`; returns its byte count.
std::size_t next(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length. A stray continuation byte, or a sequence cut
    // off by the end of the text, yields the byte itself as a code point and advances by one, so
    // the callers' loops still end.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        cp = b;
        return 1;
    }
    if (n == 1) {
        cp = b;
        return 1;
    }
    char32_t v = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            cp = b;
            return 1;
        }
        v = (v << 6) | (c & 0x3F);
    }
    cp = v;
    return n;
}
std::size_t units(char32_t cp) {
    return cp >= 0x10000 ? 2 : 1;
}
}  // namespace

std::vector<char32_t> decode(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        i += next(text, i, cp);
        out.push_back(cp);
    }
    return out;
}

std::string encode(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string encode(const std::vector<char32_t>& codePoints) {
    std::string out;
    for (char32_t cp : codePoints) out += encode(cp);
    return out;
}

std::size_t length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        i += next(text, i, cp);
        n += units(cp);
    }
    return n;
}

// An index between the two units of a pair moves past the whole character, so no cut splits its
// bytes. In "a", U+1F600, "b", index 2 takes n through 0, 1, 3 and returns byte 5.
std::size_t byteOffset(std::string_view text, std::size_t index) {
    std::size_t i = 0, n = 0;
    while (i < text.size() && n < index) {
        char32_t cp;
        i += next(text, i, cp);
        n += units(cp);
    }
    return i;
}

std::string substring(std::string_view text, std::size_t location, std::size_t len) {
    const std::size_t from = byteOffset(text, location);
    const std::size_t to = byteOffset(text, location + len);
    return std::string(text.substr(from, to - from));
}

// Both offsets are measured in the text before the edit. A location past the end clamps to the
// size, which makes this an append.
std::string replace(std::string_view text, std::size_t location, std::size_t len,
                    std::string_view replacement) {
    const std::size_t from = byteOffset(text, location);
    const std::size_t to = byteOffset(text, location + len);
    std::string out(text.substr(0, from));
    out += replacement;
    out += text.substr(to);
    return out;
}

}  // namespace ui::utf16
