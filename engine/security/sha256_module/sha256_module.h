#pragma once

// The interface of the SHA-2 module: a shared library of its own, the only code that links
// Crypto++, opened by the AES-256 security handler when a file needs it so that programs start
// without the library.

#include <cstddef>

extern "C" {

// Each writes the digest of the `size` bytes at `data` to `digest` (32, 48 or 64 bytes).
void VorlaSha256(const unsigned char* data, size_t size, unsigned char* digest);
void VorlaSha384(const unsigned char* data, size_t size, unsigned char* digest);
void VorlaSha512(const unsigned char* data, size_t size, unsigned char* digest);

}  // extern "C"

// The module's exported names, the functions' type and the digests' sizes.
using VorlaShaFunction = void (*)(const unsigned char*, size_t, unsigned char*);
using VorlaSha256Function = VorlaShaFunction;
inline constexpr const char* kVorlaSha256Symbol = "VorlaSha256";
inline constexpr const char* kVorlaSha384Symbol = "VorlaSha384";
inline constexpr const char* kVorlaSha512Symbol = "VorlaSha512";
inline constexpr size_t kVorlaSha256DigestSize = 32;
inline constexpr size_t kVorlaSha384DigestSize = 48;
inline constexpr size_t kVorlaSha512DigestSize = 64;
