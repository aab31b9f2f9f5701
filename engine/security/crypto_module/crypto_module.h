#pragma once

// The interface of the crypto module: a shared library of its own, the only code of the engine
// that links the crypto library (libcrypto). The digital IDs' service (signatures/) opens it with
// the first certificate, key or signature it handles, so that programs start without it.
// Certificates and keys cross it as the library's own objects, opaque to the engine, and are
// freed through it.

#include <cstddef>
#include <cstdint>
#include <ctime>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

extern "C" {

// Receives bytes made by the module, all of them in one call.
typedef void (*VorlaCryptoSink)(const uint8_t* data, size_t size, void* user);

// The subject fields of a digital ID, in the order a self-signed certificate's subject takes
// them.
enum VorlaCryptoSubjectField {
    kVorlaCryptoCommonName = 0,
    kVorlaCryptoEmail = 1,
    kVorlaCryptoOrganization = 2,
    kVorlaCryptoOrganizationUnit = 3,
    kVorlaCryptoCountry = 4,
    kVorlaCryptoSubjectFields = 5
};

// What signing answers.
enum VorlaCryptoSignResult {
    kVorlaCryptoSigned = 1,
    // The key does not sign with the certificate.
    kVorlaCryptoNotSigned = 0,
    // The signature was made but cannot be encoded.
    kVorlaCryptoNotEncoded = -1
};

// Every operation of the module; none throws. Text is UTF-8 and ends with a zero byte; a
// function answering int answers 1 for success or a yes, 0 otherwise, unless it says more.
struct VorlaCryptoFunctions {
    void (*freeCertificate)(X509* certificate);
    void (*freeKey)(EVP_PKEY* key);

    // A new RSA key of `bits` and a self-signed X.509 v3 certificate for it (SHA-256, serial 0,
    // valid from now for `days`), its subject from `fields` (kVorlaCryptoSubjectFields texts):
    // the common name alone, the others one multi-valued second part, e-mail as IA5String.
    int (*createSelfSigned)(unsigned int bits, long days, const char* const* fields,
                            X509** certificate, EVP_PKEY** key);
    // The UTF-8 text of the subject's first entry of the field (none: nothing to the sink).
    void (*subjectField)(X509* certificate, int field, VorlaCryptoSink sink, void* user);
    // The subject on one line, as the library prints it with its letters left as UTF-8.
    int (*subjectLine)(X509* certificate, VorlaCryptoSink sink, void* user);
    // The end of the certificate's validity, in UTC.
    int (*notAfter)(X509* certificate, struct tm* time);
    int (*sameCertificate)(X509* first, X509* second);

    // DER encodings both ways; a decoded object is null when the bytes hold none.
    int (*certificateDer)(X509* certificate, VorlaCryptoSink sink, void* user);
    int (*keyDer)(EVP_PKEY* key, VorlaCryptoSink sink, void* user);
    X509* (*certificateFromDer)(const uint8_t* data, size_t size);
    EVP_PKEY* (*keyFromDer)(const uint8_t* data, size_t size);

    // PKCS #12: the certificate and key of the file's bytes under the password, and a file's
    // bytes made of them (the name as the key's friendly name).
    int (*importPkcs12)(const uint8_t* data, size_t size, const char* password, X509** certificate,
                        EVP_PKEY** key);
    int (*exportPkcs12)(const char* password, const char* name, X509* certificate, EVP_PKEY* key,
                        VorlaCryptoSink sink, void* user);

    // Whether the bytes are a DER PKCS #7 signedData with a signer; then a copy of the first
    // signer's certificate, null when it is not among the signature's.
    int (*signerCertificate)(const uint8_t* signature, size_t size, X509** certificate);
    // A detached PKCS #7 signature (binary, SHA-256) over `first` then `second`, as DER to the
    // sink; a VorlaCryptoSignResult.
    int (*sign)(X509* certificate, EVP_PKEY* key, const char* first, size_t firstSize,
                const char* second, size_t secondSize, VorlaCryptoSink sink, void* user);
    // Whether the DER signature is a detached PKCS #7 signature over `first` then `second`,
    // made with the key of the certificate it names; the certificate's trust is not asked.
    int (*verify)(const uint8_t* signature, size_t size, const char* first, size_t firstSize,
                  const char* second, size_t secondSize);

    int (*sha256)(const uint8_t* data, size_t size, uint8_t* digest);

    // The current user's protected data (the folder: the settings folder, empty for the
    // user's own): bytes into an envelope, an envelope back into its bytes, and whether bytes
    // begin as an envelope does.
    int (*protect)(const char* settingsFolder, const uint8_t* data, size_t size,
                   VorlaCryptoSink sink, void* user);
    int (*unprotect)(const char* settingsFolder, const uint8_t* envelope, size_t size,
                     VorlaCryptoSink sink, void* user);
    int (*isEnvelope)(const uint8_t* data, size_t size);

    // The current user's certificate store (the folder: the data folder, empty for the user's
    // own): a DER certificate added, replacing a copy, and whether it holds identical bytes.
    int (*storeAdd)(const char* dataFolder, const uint8_t* der, size_t size);
    int (*storeContains)(const char* dataFolder, const uint8_t* der, size_t size);
};

// The module's operations, the library initialised on the first call (without its
// configuration file, with the default and legacy providers: older PKCS #12 files use RC2 and
// 3DES); null when it cannot be.
const VorlaCryptoFunctions* VorlaCrypto();

}  // extern "C"

// The module's exported name of VorlaCrypto and its type.
inline constexpr const char* kVorlaCryptoSymbol = "VorlaCrypto";
using VorlaCryptoFunction = const VorlaCryptoFunctions* (*)();
