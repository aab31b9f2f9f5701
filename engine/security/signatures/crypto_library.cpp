/*
 * Looks up the crypto module's table of operations once for the whole process, and supplies the
 * callbacks that copy the module's output into the caller's own containers.
 */
#include "engine/security/signatures/crypto_library.h"

#include "engine/base/runtime/engine_module.h"

namespace Core {

// A failed lookup is kept too: later calls answer null without trying again.
const VorlaCryptoFunctions* CryptoLibrary() {
    // Opened once; the library's own initialisation runs with the module's first call.
    static const VorlaCryptoFunctions* const functions = [] {
        const auto entry = reinterpret_cast<VorlaCryptoFunction>(
            FindModuleSymbol("libvorla_crypto.so", kVorlaCryptoSymbol));
        return entry != nullptr ? entry() : nullptr;
    }();
    return functions;
}

void TakeBytes(const uint8_t* data, size_t size, void* user) {
    static_cast<std::vector<uint8_t>*>(user)->assign(data, data + size);
}

void TakeText(const uint8_t* data, size_t size, void* user) {
    static_cast<std::string*>(user)->assign(reinterpret_cast<const char*>(data), size);
}

}  // namespace Core
