#include "platform/base/Json.h"

namespace base {

namespace {
// Whether brackets nest deeper than `maxDepth` anywhere outside strings.
bool nestsDeeperThan(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
}  // namespace

Json parseJsonFromOutside(std::string_view text) {
    // Copying, comparing and printing a decoded value recurse once per level, so a body of a
    // few hundred kilobytes of "[" would overflow the stack long after it was decoded.
    if (nestsDeeperThan(text, kMaxJsonDepth)) return Json::value_t::discarded;
    return Json::parse(text, nullptr, false);
}

std::string jsonText(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace base
