#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Json.h"

namespace base {

// Digests, Base64 and RSA signatures on OpenSSL's libcrypto.
class Crypto {
  public:
    // 32 lowercase hexadecimal digits of the MD5 of the bytes.
    static std::string md5Hex(std::string_view bytes);
    // Two lowercase hexadecimal digits per byte, in order.
    static std::string hex(const std::uint8_t* bytes, std::size_t length);

    static std::string base64Encode(std::string_view bytes);
    static std::string base64Encode(const Bytes& bytes);
    // None when the text is not Base64 (white space and line breaks are allowed).
    static std::optional<Bytes> base64Decode(std::string_view text);

    // A PEM text ("-----BEGIN <label>-----", 64-column lines, "-----END <label>-----") around
    // the Base64 of a DER key given on one line.
    static std::string pem(std::string_view base64Body, std::string_view label);

    // SHA1-with-RSA (PKCS#1 v1.5) signature of the bytes, Base64-encoded; none when the PEM
    // private key (PKCS#1 or PKCS#8) cannot be read.
    static std::optional<std::string> rsaSha1SignBase64(std::string_view privateKeyPem,
                                                        std::string_view bytes);
    // Checks a Base64 signature made as above against a PEM public key.
    static bool rsaSha1VerifyBase64(std::string_view publicKeyPem, std::string_view bytes,
                                    std::string_view signatureBase64);
};

}  // namespace base
