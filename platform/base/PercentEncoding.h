#pragma once

#include <string>
#include <string_view>

namespace base {

// "%41" -> "A" and "+" -> " ", as form bodies and address queries encode them. A "%" not
// followed by two hexadecimal digits stays as it is.
std::string percentDecode(std::string_view text);

// Escapes as "%XX" (upper-case digits) every byte that may not stand in an address (controls,
// space, '"', '<', '>', '\\', '^', '`', '{', '|', '}', '%' and every non-ASCII byte) and every
// character of `alsoEscape`; the rest stays as it is.
std::string percentEncode(std::string_view text, std::string_view alsoEscape = {});

}  // namespace base
