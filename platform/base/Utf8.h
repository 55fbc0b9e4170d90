#pragma once

#include <cstddef>
#include <string_view>

namespace base {

// The length of the well-formed UTF-8 sequence at `p` (whose first byte is 0x80 or above), or 0
// for a broken one: an overlong form, a surrogate, a code point past U+10FFFF or a cut sequence.
inline std::size_t utf8SequenceLength(const char* p, const char* end) {
    const auto byte = [&](std::ptrdiff_t i) {
        return i < end - p ? static_cast<unsigned char>(p[i]) : 0u;
    };
    const auto in = [](unsigned b, unsigned low, unsigned high) { return b >= low && b <= high; };
    const unsigned first = byte(0);
    if (in(first, 0xC2, 0xDF)) return in(byte(1), 0x80, 0xBF) ? 2 : 0;
    if (in(first, 0xE0, 0xEF)) {
        const unsigned low = first == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = first == 0xED ? 0x9F : 0xBF;
        return in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (in(first, 0xF0, 0xF4)) {
        const unsigned low = first == 0xF0 ? 0x90 : 0x80;
        const unsigned high = first == 0xF4 ? 0x8F : 0xBF;
        return in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// Whether the whole text is well-formed UTF-8.
inline bool isUtf8(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            ++p;
            continue;
        }
        const auto length = utf8SequenceLength(p, end);
        if (!length) return false;
        p += length;
    }
    return true;
}

}  // namespace base
