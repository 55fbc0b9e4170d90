#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The MD5 of a text's UTF-8 bytes as 32 lowercase hexadecimal digits.
std::string md5String(std::string_view text);

// Two lowercase hexadecimal digits ("%02x") per byte, in order.
std::string stringFromBytes(const std::uint8_t* bytes, std::size_t length);
