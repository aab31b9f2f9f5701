// The SHA-2 module itself (libvorla_sha256.so): digests through Crypto++.

#include "engine/security/sha256_module/sha256_module.h"

#include <cryptopp/sha.h>

// CalculateDigest writes DIGESTSIZE bytes with no check of the buffer, so callers size theirs from
// the header's constants; a constant that differed from Crypto++'s would stop the build here.
static_assert(CryptoPP::SHA256::DIGESTSIZE == kVorlaSha256DigestSize);
static_assert(CryptoPP::SHA384::DIGESTSIZE == kVorlaSha384DigestSize);
static_assert(CryptoPP::SHA512::DIGESTSIZE == kVorlaSha512DigestSize);

// The C linkage keeps the name unmangled and the default visibility keeps it exported, so a lookup
// by kVorlaSha256Symbol finds it.
extern "C" __attribute__((visibility("default"))) void VorlaSha256(const unsigned char* data,
                                                                   size_t size,
                                                                   unsigned char* digest) {
    // A fresh hash object serves each call, so calls share no state.
    CryptoPP::SHA256().CalculateDigest(digest, data, size);
}

extern "C" __attribute__((visibility("default"))) void VorlaSha384(const unsigned char* data,
                                                                   size_t size,
                                                                   unsigned char* digest) {
    CryptoPP::SHA384().CalculateDigest(digest, data, size);
}

extern "C" __attribute__((visibility("default"))) void VorlaSha512(const unsigned char* data,
                                                                   size_t size,
                                                                   unsigned char* digest) {
    CryptoPP::SHA512().CalculateDigest(digest, data, size);
}
