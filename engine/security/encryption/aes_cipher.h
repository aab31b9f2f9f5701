#pragma once

#include <cstddef>
#include <cstdint>

namespace Core {

enum class AesChainMode : int32_t { Ecb = 0, Cbc = 1 };

// The Rijndael block cipher of FIPS-197, table driven. One object holds one set of round keys,
// for encryption or for decryption, whichever was set last; it is not safe for concurrent use.
// Only 128-bit blocks are ciphered, with 128-, 192- or 256-bit keys.
class AesCipher {
public:
    static constexpr int32_t kMaxRoundKeyWords = 120;

    // Builds the shared tables once per process. Throws std::runtime_error "Tables failed to
    // initialize" when they cannot be built; a later call tries again.
    static void EnsureTables();

    AesCipher();
    ~AesCipher();
    AesCipher(const AesCipher&) = delete;
    AesCipher& operator=(const AesCipher&) = delete;

    // Both sizes 128, 192 or 256; any other leaves the cipher without sizes (all fields 0).
    void SetSizes(int32_t keyBits, int32_t blockBits);
    int32_t GetBlockWords() const { return nb_; }
    int32_t GetKeyWords() const { return nk_; }
    int32_t GetRounds() const { return nr_; }

    // The round keys of a key of GetKeyWords() * 4 bytes.
    void SetEncryptKey(const uint8_t* key);
    void SetDecryptKey(const uint8_t* key);

    // One block of 16 bytes; `in` and `out` may be the same.
    void EncryptBlock(const uint8_t* in, uint8_t* out) const;
    void DecryptBlock(const uint8_t* in, uint8_t* out) const;

    // `count` blocks; CBC starts from a zero chaining block. `in` and `out` may be the same
    // buffer. Another mode or a count of 0 does nothing.
    void EncryptBlocks(const uint8_t* in, uint8_t* out, size_t count, AesChainMode mode) const;
    void DecryptBlocks(const uint8_t* in, uint8_t* out, size_t count, AesChainMode mode) const;

private:
    void ExpandKey(const uint8_t* key);
    void RequireBlocks() const;

    int32_t nb_ = 0;
    int32_t nk_ = 0;
    int32_t nr_ = 0;
    uint32_t roundKeys_[kMaxRoundKeyWords] = {};
};

}  // namespace Core
