// The SHA-256 module itself (libvorla_sha256.so): digests through Crypto++.

#include "sha256_module/sha256_module.h"

#include <cryptopp/sha.h>

// Callers size their buffers by this constant, so it must match what Crypto++ writes.
static_assert(CryptoPP::SHA256::DIGESTSIZE == kVorlaSha256DigestSize);

// C linkage and default visibility keep the name findable at run time.
extern "C" __attribute__((visibility("default"))) void VorlaSha256(const unsigned char* data,
                                                                   size_t size,
                                                                   unsigned char* digest) {
    CryptoPP::SHA256().CalculateDigest(digest, data, size);
}
