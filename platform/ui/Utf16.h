#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Text is UTF-8 everywhere in the app, but text ranges handed to delegates (a field's changed
// range, a label's coloured range) count UTF-16 units, as the screens were written against.
namespace utf16 {

// Code points of a UTF-8 text (invalid bytes count as one code point each).
std::vector<char32_t> decode(std::string_view text);
std::string encode(const std::vector<char32_t>& codePoints);
std::string encode(char32_t cp);

// Number of UTF-16 units of a UTF-8 text.
std::size_t length(std::string_view text);
// The byte offset in `text` of UTF-16 unit `index` (clamped to the text's size).
std::size_t byteOffset(std::string_view text, std::size_t index);
// The part of `text` from UTF-16 unit `location`, `length` units long (clamped).
std::string substring(std::string_view text, std::size_t location, std::size_t length);
// `text` with the UTF-16 range replaced by `replacement`.
std::string replace(std::string_view text, std::size_t location, std::size_t length,
                    std::string_view replacement);

}  // namespace utf16
}  // namespace ui
