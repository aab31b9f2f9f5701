#pragma once

#include <cstddef>
#include <cstdint>

namespace Core {

// The RC4 permutation; the caller holds the two counters and sets them to 0 after every setup.
struct Rc4State {
    uint8_t s[256];
};

// The RC4 key schedule over a key of `keyLength` bytes (at least 1).
void Rc4Setup(const uint8_t* key, size_t keyLength, Rc4State& state);

// One output step: advances i and j and answers the byte XOR the next key-stream byte.
// Encrypting and decrypting are the same operation.
inline uint8_t Rc4CryptByte(Rc4State& state, uint8_t& i, uint8_t& j, uint8_t byte) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + state.s[i]);
    const uint8_t t = state.s[i];
    state.s[i] = state.s[j];
    state.s[j] = t;
    return byte ^ state.s[static_cast<uint8_t>(state.s[i] + state.s[j])];
}

// A fresh key schedule, then `size` bytes of `in` to `out` (which may be `in`).
void Rc4Crypt(const uint8_t* key, size_t keyLength, const uint8_t* in, uint8_t* out, size_t size);

}  // namespace Core
