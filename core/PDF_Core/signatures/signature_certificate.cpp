/*
 * Owns a certificate and its private key, freeing each when it is replaced, and overwrites the
 * password in memory before it is replaced or released.
 */
#include "signatures/signature_certificate.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "signatures/ui_text_source.h"

namespace {

constexpr uint32_t kEnterNameText = 6057;

void Wipe(std::u16string& text) {
    volatile char16_t* p = text.data();
    for (size_t k = 0; k < text.size(); ++k) {
        p[k] = 0;
    }
}

}  // namespace

SignatureCertificate::SignatureCertificate() : name_(Core::LoadUiText(kEnterNameText)) {}

// Takes ownership of both pointers; either may be null.
SignatureCertificate::SignatureCertificate(X509* certificate, EVP_PKEY* privateKey)
    : certificate_(certificate), privateKey_(privateKey) {}

SignatureCertificate::~SignatureCertificate() {
    Wipe(password_);
}

void SignatureCertificate::CertificateFree::operator()(X509* certificate) const {
    X509_free(certificate);
}

void SignatureCertificate::KeyFree::operator()(EVP_PKEY* key) const {
    EVP_PKEY_free(key);
}

// Frees the certificate held so far, so the one already held must not be passed again.
void SignatureCertificate::SetCertificate(X509* certificate) {
    certificate_.reset(certificate);
}

void SignatureCertificate::SetPrivateKey(EVP_PKEY* privateKey) {
    privateKey_.reset(privateKey);
}

void SignatureCertificate::SetPassword(std::u16string value) {
    // Must precede the assignment, which could release the old text unwiped.
    Wipe(password_);
    password_ = std::move(value);
}
