/*
 * Wraps libcrypto's digests and RSA signatures and converts between bytes and their hexadecimal,
 * Base64 and PEM text forms. Signing reads a PEM key, signs in one step and passes the raw
 * signature through base64Encode; verifying runs the other way, through base64Decode first. The
 * OpenSSL objects made for a signature sit in unique_ptrs with the deleters below, so an early
 * return frees them too. Failures come back as an empty optional or false, not as exceptions.
 */
#include "platform/base/Crypto.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace base {

namespace {
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// The six-bit value of a Base64 symbol, 0 to 63, or -1 for any other character, '=' included.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string Crypto::hex(const std::uint8_t* bytes, std::size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        // High half first: 0x3a gives "3a".
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0f]);
    }
    return out;
}

std::string Crypto::md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Fetched once: EVP_md5() makes every digest look the algorithm up again.
    static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, md5 ? md5 : EVP_md5(), nullptr);
    return hex(digest, length);
}

std::string Crypto::base64Encode(std::string_view bytes) {
    // Four characters for each started group of three bytes: 4 bytes make two groups, so 8
    // characters. EVP_EncodeBlock also writes a closing zero byte, which lands on the string's own
    // terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

std::string Crypto::base64Encode(const Bytes& bytes) {
    return base64Encode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Decoded by hand: EVP_DecodeBlock cannot tell the padding's zero bytes from data.
std::optional<Bytes> Crypto::base64Decode(std::string_view text) {
    Bytes out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    int padding = 0;
    std::size_t symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        const int v = base64Value(c);
        // Once a '=' was seen, only more padding or white space may follow.
        if (v < 0 || padding > 0) return std::nullopt;
        // Older bits that shift out of the top were already written, as fewer than eight are
        // pending here.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        ++symbols;
        // "TWE=": after 'T' and 'W' there are 12 bits, so 'M' goes out and 4 stay; 'E' makes 10,
        // so 'a' goes out and the last 2 are dropped.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xff));
        }
    }
    // A single symbol left over holds six bits, too few for a byte. Padding may be left out, but
    // where present it must complete a group of four.
    if (padding > 2 || symbols % 4 == 1 || (padding > 0 && symbols % 4 != 0)) return std::nullopt;
    return out;
}

std::string Crypto::pem(std::string_view base64Body, std::string_view label) {
    std::string out = "-----BEGIN " + std::string(label) + "-----\n";
    // A body of 100 characters makes lines of 64 and 36.
    for (std::size_t at = 0; at < base64Body.size(); at += 64)
        out.append(base64Body.substr(at, 64)).push_back('\n');
    return out + "-----END " + std::string(label) + "-----\n";
}

std::optional<std::string> Crypto::rsaSha1SignBase64(std::string_view privateKeyPem,
                                                     std::string_view bytes) {
    std::unique_ptr<BIO, BioFree> bio(
        BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size())));
    if (!bio) return std::nullopt;
    std::unique_ptr<EVP_PKEY, KeyFree> key(
        PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return std::nullopt;
    std::size_t length = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // With no output buffer this call only reports the largest size the signature can have; the
    // second one signs.
    if (EVP_DigestSign(ctx.get(), nullptr, &length, data, bytes.size()) != 1) return std::nullopt;
    std::string signature(length, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, data,
                       bytes.size()) != 1)
        return std::nullopt;
    // The second call sets length to the bytes really written, which may be fewer than the buffer
    // holds.
    signature.resize(length);
    return base64Encode(signature);
}

bool Crypto::rsaSha1VerifyBase64(std::string_view publicKeyPem, std::string_view bytes,
                                 std::string_view signatureBase64) {
    auto signature = base64Decode(signatureBase64);
    if (!signature) return false;
    std::unique_ptr<BIO, BioFree> bio(
        BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())));
    if (!bio) return false;
    std::unique_ptr<EVP_PKEY, KeyFree> key(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match: 0 is a wrong signature and a negative result is an error, so testing
    // for non-zero would accept errors.
    return EVP_DigestVerify(ctx.get(), signature->data(), signature->size(),
                            reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size()) == 1;
}

}  // namespace base
