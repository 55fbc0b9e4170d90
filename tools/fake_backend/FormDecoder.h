#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fake {

// Decodes form text as a server does: pairs split at "&", name and value at the first "=",
// "%XX" turned into the byte, "+" into a space. Raw UTF-8 passes through unchanged.
class FormDecoder {
  public:
    static std::vector<std::pair<std::string, std::string>> decode(std::string_view form);
    static std::string unescape(std::string_view text);
};

}  // namespace fake
