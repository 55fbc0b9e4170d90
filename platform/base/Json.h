#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace base {

// Decoded JSON, form fields and stored dictionaries. Ordered: insertion order is the order of
// the fields on the wire and in the stores.
using Json = nlohmann::ordered_json;

// Raw bytes (an image, a UTF-8 JSON body). The same container Json uses for binary values.
using Bytes = std::vector<std::uint8_t>;

}  // namespace base
