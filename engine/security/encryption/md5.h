#pragma once

#include <cstddef>
#include <cstdint>

namespace Core {

constexpr size_t kMd5DigestSize = 16;

// The MD5 digest (RFC 1321) of `length` bytes at `data`, written to `digest`. The digest is
// written only after the whole message has been read, so it may overlap the data.
void Md5Digest(const void* data, size_t length, uint8_t* digest);

}  // namespace Core
