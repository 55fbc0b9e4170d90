#pragma once

#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace fake {

// A certificate authority made on the spot (never stored in the repository), and one server
// certificate it signed for 127.0.0.1 and localhost: enough for a loopback HTTPS service that
// a client verifies properly by trusting this authority alone.
class TestCertificateAuthority {
  public:
    TestCertificateAuthority();
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    bool ok() const { return serverCert_ != nullptr; }
    // The authority's certificate, PEM (what a client trusts).
    std::string caPem() const;
    // Writes caPem() to `path`; gives whether it did.
    bool writeCaFile(const std::string& path) const;

    X509* serverCertificate() const { return serverCert_; }
    EVP_PKEY* serverKey() const { return serverKey_; }

  private:
    EVP_PKEY* caKey_ = nullptr;
    X509* caCert_ = nullptr;
    EVP_PKEY* serverKey_ = nullptr;
    X509* serverCert_ = nullptr;
};

}  // namespace fake
