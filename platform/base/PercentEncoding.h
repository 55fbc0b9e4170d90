#pragma once

#include <string>
#include <string_view>

namespace base {

// "%41" -> "A" and "+" -> " ", as form bodies and address queries encode them. A "%" not
// followed by two hexadecimal digits stays as it is.
std::string percentDecode(std::string_view text);

}  // namespace base
