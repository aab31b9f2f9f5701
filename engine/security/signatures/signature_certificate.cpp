/*
 * Owns a certificate and a private key as OpenSSL objects, which the two deleters hand back to the
 * crypto module. The password gets extra care: its characters are overwritten before a new one
 * replaces it and before the object goes.
 */
#include "engine/security/signatures/signature_certificate.h"

#include "engine/security/signatures/crypto_library.h"
#include "engine/security/signatures/ui_text_source.h"

namespace {

constexpr uint32_t kEnterNameText = 6057;

// Writing through a volatile pointer keeps the compiler from dropping these stores as useless just
// before the memory is freed.
void Wipe(std::u16string& text) {
    volatile char16_t* p = text.data();
    for (size_t k = 0; k < text.size(); ++k) {
        p[k] = 0;
    }
}

}  // namespace

SignatureCertificate::SignatureCertificate() : name_(Core::LoadUiText(kEnterNameText)) {}

SignatureCertificate::SignatureCertificate(X509* certificate, EVP_PKEY* privateKey)
    : certificate_(certificate), privateKey_(privateKey) {}

SignatureCertificate::~SignatureCertificate() {
    Wipe(password_);
}

// Only the crypto module makes these objects, so it is open when one is freed.
void SignatureCertificate::CertificateFree::operator()(X509* certificate) const {
    Core::CryptoLibrary()->freeCertificate(certificate);
}

void SignatureCertificate::KeyFree::operator()(EVP_PKEY* key) const {
    Core::CryptoLibrary()->freeKey(key);
}

void SignatureCertificate::SetCertificate(X509* certificate) {
    certificate_.reset(certificate);
}

void SignatureCertificate::SetPrivateKey(EVP_PKEY* privateKey) {
    privateKey_.reset(privateKey);
}

// The wipe comes first, because the move assignment may free the old buffer.
void SignatureCertificate::SetPassword(std::u16string value) {
    Wipe(password_);
    password_ = std::move(value);
}
