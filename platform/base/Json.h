#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace base {

// Decoded JSON, form fields and stored dictionaries. Ordered: insertion order is the order of
// the fields on the wire and in the stores.
using Json = nlohmann::ordered_json;

// Raw bytes (an image, a UTF-8 JSON body). The same container Json uses for binary values.
using Bytes = std::vector<std::uint8_t>;

// How deep a decoded value from outside the app may nest; real answers stay far below it.
inline constexpr int kMaxJsonDepth = 512;

// Decodes JSON that came from outside (a server answer, a push message): never throws; a
// broken text, or one nested deeper than `maxDepth`, gives a discarded value.
Json parseJsonFromOutside(std::string_view text, int maxDepth = kMaxJsonDepth);

// The value as JSON text, for the log or a store. Never throws: a text that is not valid UTF-8
// (an address's "%ff" decodes to one) is written with U+FFFD in place of its broken bytes.
std::string jsonText(const Json& value, int indent = -1);

}  // namespace base
