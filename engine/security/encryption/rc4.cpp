#include "engine/security/encryption/rc4.h"

namespace Core {

void Rc4Setup(const uint8_t* key, size_t keyLength, Rc4State& state) {
    for (int k = 0; k < 256; ++k) {
        state.s[k] = static_cast<uint8_t>(k);
    }
    uint8_t j = 0;
    for (size_t k = 0; k < 256; ++k) {
        j = static_cast<uint8_t>(j + state.s[k] + key[k % keyLength]);
        const uint8_t t = state.s[k];
        state.s[k] = state.s[j];
        state.s[j] = t;
    }
}

void Rc4Crypt(const uint8_t* key, size_t keyLength, const uint8_t* in, uint8_t* out, size_t size) {
    Rc4State state;
    Rc4Setup(key, keyLength, state);
    uint8_t i = 0;
    uint8_t j = 0;
    for (size_t k = 0; k < size; ++k) {
        out[k] = Rc4CryptByte(state, i, j, in[k]);
    }
}

}  // namespace Core
