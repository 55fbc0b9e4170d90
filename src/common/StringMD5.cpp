/*
 * Both functions hand their work to base::Crypto and keep no state between calls.
 */
#include "src/common/StringMD5.h"

#include "platform/base/Crypto.h"

std::string md5String(std::string_view text) {
    return base::Crypto::md5Hex(text);
}

std::string stringFromBytes(const std::uint8_t* bytes, std::size_t length) {
    return base::Crypto::hex(bytes, length);
}
