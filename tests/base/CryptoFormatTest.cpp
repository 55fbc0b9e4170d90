/*
 * Checks the hashing, base64, signing and number-formatting helpers against fixed expected texts,
 * with a fresh key pair for the signature. The crypto tests cover known values, round trips and
 * input that must be refused, where the helpers return an empty optional. The format tests first
 * pin rounding, signs and very large values, then repeat the formatting under a locale that writes
 * a decimal comma. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "platform/base/Crypto.h"
#include "platform/base/Format.h"
#include "tests/support/DecimalCommaLocale.h"

namespace {

using base::Crypto;
using base::Format;

TEST(CryptoTest, Md5AndBase64KnownValues) {
    EXPECT_EQ(Crypto::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Crypto::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    // The digest is taken over the UTF-8 bytes of the text, here three for one character.
    EXPECT_EQ(Crypto::md5Hex("中"), Crypto::md5Hex(std::string("\xe4\xb8\xad")));
    // The rows walk through the padding: one byte gives two signs, two bytes give one, three give
    // none. The last row passes its length because a zero byte would otherwise end the string. Its
    // bits 00 FF 00 split into 0, 15, 60, 0, which are A, P, 8, A.
    const std::pair<std::string, std::string> table[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {std::string("\0\xff\0", 3), "AP8A"}};
    for (const auto& [plain, encoded] : table) {
        EXPECT_EQ(Crypto::base64Encode(plain), encoded);
        auto decoded = Crypto::base64Decode(encoded);
        // Decoding an empty text must give a present but empty result, so success is checked apart
        // from content.
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
    // Refused are a character outside the alphabet, a lone character (6 bits, less than a byte)
    // and padding followed by more data.
    EXPECT_FALSE(Crypto::base64Decode("Zm9v!"));
    EXPECT_FALSE(Crypto::base64Decode("Z"));
    EXPECT_FALSE(Crypto::base64Decode("Zg==Zg=="));
}

TEST(CryptoTest, RsaSha1SignatureVerifiesAndRejectsOtherData) {
    // The key differs on each run, so the signature cannot be compared with a fixed text and is
    // checked through the public half.
    EVP_PKEY* key = EVP_RSA_gen(1024);
    ASSERT_TRUE(key);
    BIO* priv = BIO_new(BIO_s_mem());
    BIO* pub = BIO_new(BIO_s_mem());
    // No cipher and no password are given, so the PEM text comes out unencrypted.
    PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr);
    PEM_write_bio_PUBKEY(pub, key);
    // The length first: the order in which a call's arguments are worked out is the compiler's.
    const auto pemOf = [](BIO* bio) {
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        // The pointer leads into the BIO's own buffer, so the bytes are copied before BIO_free
        // below releases it.
        return std::string(data, static_cast<std::size_t>(length));
    };
    const std::string privatePem = pemOf(priv);
    const std::string publicPem = pemOf(pub);
    BIO_free(priv);
    BIO_free(pub);
    EVP_PKEY_free(key);

    auto signature = Crypto::rsaSha1SignBase64(privatePem, "partner=\"1\"&total_fee=\"0.01\"");
    ASSERT_TRUE(signature);
    EXPECT_TRUE(
        Crypto::rsaSha1VerifyBase64(publicPem, "partner=\"1\"&total_fee=\"0.01\"", *signature));
    // Only the amount differs from the signed text, and that alone must break the match.
    EXPECT_FALSE(
        Crypto::rsaSha1VerifyBase64(publicPem, "partner=\"1\"&total_fee=\"100\"", *signature));
    EXPECT_FALSE(Crypto::rsaSha1SignBase64("not a key", "x"));
}

TEST(FormatTest, NumberTexts) {
    EXPECT_EQ(Format::number(3), "3");
    EXPECT_EQ(Format::number(-12), "-12");
    EXPECT_EQ(Format::number(2.5), "2.5");
    EXPECT_EQ(Format::number(0.1), "0.1");
    // number() drops the sign of negative zero, while fixed() further down keeps it: -0.004 to two
    // places is "-0.00".
    EXPECT_EQ(Format::number(-0.0), "0");
    EXPECT_EQ(Format::number(120.123456), "120.123456");
    EXPECT_EQ(Format::number(1e15), "1000000000000000");
    EXPECT_EQ(Format::fixed(2.5, 2), "2.50");
    // The double nearest to 0.005 lies slightly above it, so this is no tie and rounds up.
    EXPECT_EQ(Format::fixed(0.005, 2), "0.01");
    EXPECT_EQ(Format::fixed(1234.5, 0), "1234");  // printf rounds half to even
    EXPECT_EQ(Format::printfF(30.5), "30.500000");
    EXPECT_EQ(Format::fixed(-0.004, 2), "-0.00");
    EXPECT_EQ(Format::fixed(1e20, 2), "100000000000000000000.00");
    // The largest double has 309 digits before the point; the minus sign makes 310.
    EXPECT_EQ(Format::fixed(-1.7976931348623157e308, 0).size(), 310u);
}

TEST(FormatTest, NumbersAreWrittenWithAPointUnderADecimalCommaLocale) {
    // The locale must stay in force while the table below is built, since the formatting happens
    // there and not in the loop.
    const test::DecimalCommaLocale commas;
    // With "0.5" appended the result is 303 characters, which shows that long output is not cut
    // off.
    const std::string longText(300, 'x');
    // Some rows hold more than the point: "%.lf" without digits means precision 0, so 50.0 gives
    // "50", and 114.2978f must not show the extra digits it gains when widened to double.
    const std::pair<std::string, std::string> cases[] = {
        {Format::printf("%.2f", 2.5), "2.50"},
        {Format::printf("距起点还有%.2f公里", 1.256), "距起点还有1.26公里"},
        {Format::printf("%.10lf", 30.5), "30.5000000000"},
        {Format::printf("¥%.lf元", 50.0), "¥50元"},
        {Format::printf("%.6f,%.6f", 30.5, 114.2978), "30.500000,114.297800"},
        {Format::printf("%s%.1f", longText.c_str(), 0.5), longText + "0.5"},
        {Format::singlePrecision(30.5f), "30.5"},
        {Format::singlePrecision(114.2978f), "114.2978"},
        {Format::fixed(1234.5, 2), "1234.50"},
        {Format::number(2.5), "2.5"},
    };
    for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
}

}  // namespace
