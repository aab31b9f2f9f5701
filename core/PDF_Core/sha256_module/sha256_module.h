#pragma once

// The interface of the SHA-256 module: a shared library of its own, the only code that links
// Crypto++, opened by the AES-256 security handler when a file needs it so that programs start
// without the library.

#include <cstddef>

extern "C" {

// Writes the 32-byte SHA-256 digest of the `size` bytes at `data` to `digest`.
void VorlaSha256(const unsigned char* data, size_t size, unsigned char* digest);

}  // extern "C"

// The module's exported name of VorlaSha256, its type and the digest's size.
inline constexpr const char* kVorlaSha256Symbol = "VorlaSha256";
using VorlaSha256Function = void (*)(const unsigned char*, size_t, unsigned char*);
inline constexpr size_t kVorlaSha256DigestSize = 32;
