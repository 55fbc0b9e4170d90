/*
 * Builds two P-256 key pairs with OpenSSL, a self-signed authority certificate and a server
 * certificate signed by that authority, all in memory. The constructor stops at the first failure
 * and leaves the later pointers null, so a non-null serverCert_ means that every step before it
 * worked. Export covers the authority's certificate alone; neither private key is written out
 * here.
 */
#include "tools/fake_backend/TestCertificateAuthority.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>

namespace fake {

namespace {

EVP_PKEY* makeKey() {
    return EVP_EC_gen("P-256");
}

// `value` is in OpenSSL's configuration syntax, where a leading "critical," marks the extension as
// critical. The context names issuer and subject for extensions that need them.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!extension) return false;
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed whether or not adding worked.
    X509_EXTENSION_free(extension);
    return added;
}

X509* makeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer,
                      EVP_PKEY* issuerKey, bool authority) {
    X509* cert = X509_new();
    if (!cert) return nullptr;
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Starting an hour back tolerates a client clock that runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // Without an issuer the certificate names itself, so the subject must be filled in first.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert;
    const bool extended =
        authority
            ? addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE") &&
                  addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign")
            : addExtension(cert, signer, NID_basic_constraints, "CA:FALSE") &&
                  addExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
                  addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    // Signing comes last because the signature covers every field set above.
    if (!extended || X509_sign(cert, issuerKey, EVP_sha256()) == 0) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority() {
    caKey_ = makeKey();
    serverKey_ = makeKey();
    if (!caKey_ || !serverKey_) return;
    caCert_ = makeCertificate(caKey_, "Taxi Test Authority", 1, nullptr, caKey_, true);
    if (!caCert_) return;
    serverCert_ = makeCertificate(serverKey_, "127.0.0.1", 2, caCert_, caKey_, false);
}

TestCertificateAuthority::~TestCertificateAuthority() {
    // Both free functions accept null, so a half-built object is destroyed the same way.
    X509_free(serverCert_);
    X509_free(caCert_);
    EVP_PKEY_free(serverKey_);
    EVP_PKEY_free(caKey_);
}

std::string TestCertificateAuthority::caPem() const {
    if (!caCert_) return {};
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || PEM_write_bio_X509(bio.get(), caCert_) != 1) return {};
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    // `data` points into the BIO's own buffer, so the text is copied before the BIO goes.
    return std::string(data, static_cast<std::size_t>(length));
}

bool TestCertificateAuthority::writeCaFile(const std::string& path) const {
    const std::string pem = caPem();
    // Returning before the file is opened leaves an existing one untouched.
    if (pem.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << pem;
    return static_cast<bool>(out);
}

}  // namespace fake
