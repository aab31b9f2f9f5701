#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/security/crypto_module/crypto_module.h"

namespace Core {

// The crypto module's operations, the module opened on the first call; null, with a line in
// the engine trace, when it cannot be opened. Every certificate, key and signature the engine
// handles goes through it.
const VorlaCryptoFunctions* CryptoLibrary();

// Sinks of the module's bytes: `user` is a std::vector<uint8_t>* or a std::string*, which
// take the bytes in place of what they held.
void TakeBytes(const uint8_t* data, size_t size, void* user);
void TakeText(const uint8_t* data, size_t size, void* user);

}  // namespace Core
