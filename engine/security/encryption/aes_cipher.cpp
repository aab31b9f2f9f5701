/*
 * Ciphers blocks with lookup tables that merge the byte substitution, row shift and column mix of
 * a round into four lookups per column. The tables are shared by the process, built once under a
 * lock by the first constructor or EnsureTables call, and only read afterwards. An object is used
 * in a fixed order: SetSizes, then SetEncryptKey or SetDecryptKey, then the block calls of the
 * same direction. Both setters fill the same roundKeys_ array with different layouts, so a block
 * call of the other direction gives wrong bytes without an error.
 */
#include "engine/security/encryption/aes_cipher.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace Core {

namespace {

// The shared constant tables, computed from the field arithmetic rather than stored.
struct AesTables {
    uint8_t sbox[256];
    uint8_t inverseSbox[256];
    // ExpandKey reads entry i / nk_ - 1. The longest schedule, a 128-bit key with 256-bit blocks,
    // has 120 words and so reaches 119 / 4 - 1 = 28.
    uint32_t roundConstants[30];
    // encrypt[k][v] is what byte v in row k adds to its output column after substitution and
    // mixing; decrypt holds the same for the inverse steps.
    uint32_t encrypt[4][256];
    uint32_t decrypt[4][256];
    // The S-box bytes already shifted into their place in a word, for the last round.
    uint32_t encryptLast[4][256];
    uint32_t decryptLast[4][256];
};

AesTables g_tables;
// Set only after g_tables is complete, so a reader that sees true may use the tables without
// g_buildLock.
std::atomic<bool> g_built{false};
std::mutex g_buildLock;

inline uint32_t RotateRight(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Doubles an element of GF(2^8). A bit shifted out at the top is folded back as 0x1b: 0x40 gives
// 0x80, but 0x80 gives 0x1b.
uint8_t Times2(uint8_t x) {
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) != 0 ? 0x1b : 0));
}

// Adds, by XOR, a copy of `a` doubled once for each position of a set bit in `b`; with b = 3 the
// result is a ^ Times2(a).
uint8_t Multiply(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    while (b != 0) {
        if ((b & 1) != 0) {
            product ^= a;
        }
        a = Times2(a);
        b >>= 1;
    }
    return product;
}

bool BuildTables(AesTables& t) {
    // Powers of the generator 3 give every non-zero element; its logarithms give inverses.
    uint8_t power[256];
    uint8_t logarithm[256] = {};
    uint8_t x = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = x;
        logarithm[x] = static_cast<uint8_t>(i);
        // x ^ Times2(x) is x times 3, and 255 such steps pass through each non-zero element once.
        x = static_cast<uint8_t>(x ^ Times2(x));
    }
    power[255] = power[0];
    for (int v = 0; v < 256; ++v) {
        // The inverse of 3^n is 3^(255 - n). The modulo takes v = 1, whose logarithm is 0, to
        // power[0]; zero has no inverse and is mapped to itself.
        const uint8_t inverse = v == 0 ? 0 : power[(255 - logarithm[v]) % 255];
        uint8_t s = inverse;
        for (int r = 1; r <= 4; ++r) {
            // XORs in the inverse rotated left by 1 to 4 bits. For v = 1 this gives 0x1f, and the
            // final XOR with 0x63 makes the entry 0x7c.
            s ^= static_cast<uint8_t>((inverse << r) | (inverse >> (8 - r)));
        }
        t.sbox[v] = static_cast<uint8_t>(s ^ 0x63);
    }
    // The S-box must be a permutation: a repeated value would leave a gap in inverseSbox, and
    // decryption could not undo encryption.
    bool seen[256] = {};
    for (int v = 0; v < 256; ++v) {
        if (seen[t.sbox[v]]) {
            return false;
        }
        seen[t.sbox[v]] = true;
        t.inverseSbox[t.sbox[v]] = static_cast<uint8_t>(v);
    }
    // Known entries of FIPS-197's S-box.
    if (t.sbox[0x00] != 0x63 || t.sbox[0x53] != 0xed || t.sbox[0xff] != 0x16) {
        return false;
    }
    uint8_t constant = 1;
    for (uint32_t& word : t.roundConstants) {
        word = uint32_t{constant} << 24;
        constant = Times2(constant);
    }
    for (int v = 0; v < 256; ++v) {
        const uint8_t s = t.sbox[v];
        const uint8_t si = t.inverseSbox[v];
        // The mixed column of row 0 is (2s, s, s, 3s). For v = 0, s is 0x63 and the word is
        // 0xc66363a5; row 1 uses it rotated to 0xa5c66363.
        const uint32_t e = (uint32_t{Multiply(s, 2)} << 24) | (uint32_t{s} << 16) |
                           (uint32_t{s} << 8) | Multiply(s, 3);
        const uint32_t d = (uint32_t{Multiply(si, 0x0e)} << 24) |
                           (uint32_t{Multiply(si, 0x09)} << 16) |
                           (uint32_t{Multiply(si, 0x0d)} << 8) | Multiply(si, 0x0b);
        for (int k = 0; k < 4; ++k) {
            // Row 0 skips RotateRight, since a rotation by 0 would shift a 32-bit word by 32,
            // which is undefined.
            t.encrypt[k][v] = k == 0 ? e : RotateRight(e, 8 * k);
            t.decrypt[k][v] = k == 0 ? d : RotateRight(d, 8 * k);
            t.encryptLast[k][v] = uint32_t{s} << (24 - 8 * k);
            t.decryptLast[k][v] = uint32_t{si} << (24 - 8 * k);
        }
    }
    return true;
}

// Reads big-endian whatever the machine's byte order: bytes 00 11 22 33 become 0x00112233, so row
// 0 of a column is the top byte.
inline uint32_t Load(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

inline void Store(uint32_t w, uint8_t* p) {
    p[0] = static_cast<uint8_t>(w >> 24);
    p[1] = static_cast<uint8_t>(w >> 16);
    p[2] = static_cast<uint8_t>(w >> 8);
    p[3] = static_cast<uint8_t>(w);
}

inline uint32_t SubWord(uint32_t w) {
    const uint8_t* s = g_tables.sbox;
    return (uint32_t{s[w >> 24]} << 24) | (uint32_t{s[(w >> 16) & 0xff]} << 16) |
           (uint32_t{s[(w >> 8) & 0xff]} << 8) | s[w & 0xff];
}

inline void XorBlock(uint8_t* target, const uint8_t* source) {
    for (int k = 0; k < 16; ++k) {
        target[k] ^= source[k];
    }
}

}  // namespace

void AesCipher::EnsureTables() {
    if (g_built.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard hold(g_buildLock);
    // Another thread may have built the tables while this one waited. The mutex already orders the
    // memory, so a relaxed load is enough.
    if (g_built.load(std::memory_order_relaxed)) {
        return;
    }
    // A failed build leaves g_built false, so the next call computes the tables afresh.
    if (!BuildTables(g_tables)) {
        throw std::runtime_error("Tables failed to initialize");
    }
    g_built.store(true, std::memory_order_release);
}

AesCipher::AesCipher() {
    EnsureTables();
}

AesCipher::~AesCipher() {
    // Round keys are key material.
    volatile uint32_t* words = roundKeys_;
    // Writing through a volatile pointer keeps the compiler from dropping stores to an object
    // about to die.
    for (int32_t k = 0; k < kMaxRoundKeyWords; ++k) {
        words[k] = 0;
    }
}

void AesCipher::SetSizes(int32_t keyBits, int32_t blockBits) {
    static constexpr int32_t kRounds[3][3] = {{10, 12, 14}, {12, 12, 14}, {14, 14, 14}};
    const auto valid = [](int32_t bits) { return bits == 128 || bits == 192 || bits == 256; };
    if (!valid(keyBits) || !valid(blockBits)) {
        nb_ = nk_ = nr_ = 0;
        return;
    }
    nk_ = keyBits / 32;
    nb_ = blockBits / 32;
    // The larger of the two sizes decides the rounds. Sizes 4, 6 and 8 words map to indexes 0, 1
    // and 2, so a 256-bit key with 128-bit blocks reads kRounds[2][0], 14.
    nr_ = kRounds[(nk_ - 4) / 2][(nb_ - 4) / 2];
}

void AesCipher::ExpandKey(const uint8_t* key) {
    if (nk_ == 0) {
        throw std::logic_error("AesCipher: sizes not set");
    }
    // One round key of nb_ words per round and one for the initial XOR: 4 * (10 + 1) = 44 words
    // for AES-128, 60 for AES-256.
    const int32_t total = nb_ * (nr_ + 1);
    for (int32_t i = 0; i < nk_; ++i) {
        roundKeys_[i] = Load(key + 4 * i);
    }
    for (int32_t i = nk_; i < total; ++i) {
        uint32_t temp = roundKeys_[i - 1];
        if (i % nk_ == 0) {
            // For the key 00 01 .. 0f, word 3 is 0x0c0d0e0f; rotated, substituted and XORed with
            // 0x01000000 it is 0xd6ab76fe, which makes word 4 0xd6aa74fd.
            temp = SubWord((temp << 8) | (temp >> 24)) ^ g_tables.roundConstants[i / nk_ - 1];
        } else if (nk_ > 6 && i % nk_ == 4) {
            // Only 256-bit keys, with nk_ = 8, take this extra substitution halfway through each
            // group of key words.
            temp = SubWord(temp);
        }
        roundKeys_[i] = roundKeys_[i - nk_] ^ temp;
    }
}

void AesCipher::SetEncryptKey(const uint8_t* key) {
    ExpandKey(key);
}

void AesCipher::SetDecryptKey(const uint8_t* key) {
    ExpandKey(key);
    // The equivalent inverse cipher: round keys in reverse round order, and InvMixColumns on
    // those of the inner rounds.
    for (int32_t low = 0, high = nr_; low < high; ++low, --high) {
        // The number of rounds is always even, so the middle round key keeps its place.
        for (int32_t k = 0; k < nb_; ++k) {
            std::swap(roundKeys_[low * nb_ + k], roundKeys_[high * nb_ + k]);
        }
    }
    const uint8_t* s = g_tables.sbox;
    const auto& d = g_tables.decrypt;
    for (int32_t i = nb_; i < nr_ * nb_; ++i) {
        const uint32_t w = roundKeys_[i];
        // The decrypt tables substitute inversely before mixing, so passing each byte through the
        // S-box first cancels that and leaves the inverse column mix alone.
        roundKeys_[i] = d[0][s[w >> 24]] ^ d[1][s[(w >> 16) & 0xff]] ^ d[2][s[(w >> 8) & 0xff]] ^
                        d[3][s[w & 0xff]];
    }
}

void AesCipher::RequireBlocks() const {
    // SetSizes and ExpandKey accept larger blocks, but the block functions handle exactly four
    // columns. This also stops a cipher whose sizes were never set.
    if (nb_ != 4) {
        throw std::logic_error("AesCipher: only 128-bit blocks are ciphered");
    }
}

void AesCipher::EncryptBlock(const uint8_t* in, uint8_t* out) const {
    RequireBlocks();
    const auto& e = g_tables.encrypt;
    const uint32_t* rk = roundKeys_;
    // All input is loaded before anything is stored, which lets `in` and `out` be the same block.
    uint32_t s0 = Load(in) ^ rk[0];
    uint32_t s1 = Load(in + 4) ^ rk[1];
    uint32_t s2 = Load(in + 8) ^ rk[2];
    uint32_t s3 = Load(in + 12) ^ rk[3];
    for (int32_t round = 1; round < nr_; ++round) {
        rk += 4;
        const uint32_t t0 = e[0][s0 >> 24] ^ e[1][(s1 >> 16) & 0xff] ^ e[2][(s2 >> 8) & 0xff] ^
                            e[3][s3 & 0xff] ^ rk[0];
        const uint32_t t1 = e[0][s1 >> 24] ^ e[1][(s2 >> 16) & 0xff] ^ e[2][(s3 >> 8) & 0xff] ^
                            e[3][s0 & 0xff] ^ rk[1];
        const uint32_t t2 = e[0][s2 >> 24] ^ e[1][(s3 >> 16) & 0xff] ^ e[2][(s0 >> 8) & 0xff] ^
                            e[3][s1 & 0xff] ^ rk[2];
        const uint32_t t3 = e[0][s3 >> 24] ^ e[1][(s0 >> 16) & 0xff] ^ e[2][(s1 >> 8) & 0xff] ^
                            e[3][s2 & 0xff] ^ rk[3];
        // Each new column reads all four old ones, so the state is replaced only once t0 to t3 are
        // complete.
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const auto& f = g_tables.encryptLast;
    // The last round has no column mix, so it places plain S-box bytes; they do not overlap, and
    // OR joins them.
    Store((f[0][s0 >> 24] | f[1][(s1 >> 16) & 0xff] | f[2][(s2 >> 8) & 0xff] | f[3][s3 & 0xff]) ^
              rk[0],
          out);
    Store((f[0][s1 >> 24] | f[1][(s2 >> 16) & 0xff] | f[2][(s3 >> 8) & 0xff] | f[3][s0 & 0xff]) ^
              rk[1],
          out + 4);
    Store((f[0][s2 >> 24] | f[1][(s3 >> 16) & 0xff] | f[2][(s0 >> 8) & 0xff] | f[3][s1 & 0xff]) ^
              rk[2],
          out + 8);
    Store((f[0][s3 >> 24] | f[1][(s0 >> 16) & 0xff] | f[2][(s1 >> 8) & 0xff] | f[3][s2 & 0xff]) ^
              rk[3],
          out + 12);
}

void AesCipher::DecryptBlock(const uint8_t* in, uint8_t* out) const {
    RequireBlocks();
    const auto& d = g_tables.decrypt;
    const uint32_t* rk = roundKeys_;
    uint32_t s0 = Load(in) ^ rk[0];
    uint32_t s1 = Load(in + 4) ^ rk[1];
    uint32_t s2 = Load(in + 8) ^ rk[2];
    uint32_t s3 = Load(in + 12) ^ rk[3];
    for (int32_t round = 1; round < nr_; ++round) {
        rk += 4;
        // Rows shift the opposite way to encryption: column 0 draws on columns 0, 3, 2, 1 instead
        // of 0, 1, 2, 3.
        const uint32_t t0 = d[0][s0 >> 24] ^ d[1][(s3 >> 16) & 0xff] ^ d[2][(s2 >> 8) & 0xff] ^
                            d[3][s1 & 0xff] ^ rk[0];
        const uint32_t t1 = d[0][s1 >> 24] ^ d[1][(s0 >> 16) & 0xff] ^ d[2][(s3 >> 8) & 0xff] ^
                            d[3][s2 & 0xff] ^ rk[1];
        const uint32_t t2 = d[0][s2 >> 24] ^ d[1][(s1 >> 16) & 0xff] ^ d[2][(s0 >> 8) & 0xff] ^
                            d[3][s3 & 0xff] ^ rk[2];
        const uint32_t t3 = d[0][s3 >> 24] ^ d[1][(s2 >> 16) & 0xff] ^ d[2][(s1 >> 8) & 0xff] ^
                            d[3][s0 & 0xff] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const auto& f = g_tables.decryptLast;
    Store((f[0][s0 >> 24] | f[1][(s3 >> 16) & 0xff] | f[2][(s2 >> 8) & 0xff] | f[3][s1 & 0xff]) ^
              rk[0],
          out);
    Store((f[0][s1 >> 24] | f[1][(s0 >> 16) & 0xff] | f[2][(s3 >> 8) & 0xff] | f[3][s2 & 0xff]) ^
              rk[1],
          out + 4);
    Store((f[0][s2 >> 24] | f[1][(s1 >> 16) & 0xff] | f[2][(s0 >> 8) & 0xff] | f[3][s3 & 0xff]) ^
              rk[2],
          out + 8);
    Store((f[0][s3 >> 24] | f[1][(s2 >> 16) & 0xff] | f[2][(s1 >> 8) & 0xff] | f[3][s0 & 0xff]) ^
              rk[3],
          out + 12);
}

void AesCipher::EncryptBlocks(const uint8_t* in, uint8_t* out, size_t count,
                              AesChainMode mode) const {
    // This comes before RequireBlocks, so an empty or unknown request returns quietly even on a
    // cipher without sizes.
    if (count == 0 || (mode != AesChainMode::Ecb && mode != AesChainMode::Cbc)) {
        return;
    }
    RequireBlocks();
    if (mode == AesChainMode::Ecb) {
        for (size_t k = 0; k < count; ++k) {
            EncryptBlock(in + 16 * k, out + 16 * k);
        }
        return;
    }
    // The chain is local to the call: a message split over two calls starts again from zero in the
    // second and gives other bytes than one call.
    uint8_t chain[16] = {};
    for (size_t k = 0; k < count; ++k) {
        XorBlock(chain, in + 16 * k);
        EncryptBlock(chain, chain);
        std::memcpy(out + 16 * k, chain, 16);
    }
}

void AesCipher::DecryptBlocks(const uint8_t* in, uint8_t* out, size_t count,
                              AesChainMode mode) const {
    if (count == 0 || (mode != AesChainMode::Ecb && mode != AesChainMode::Cbc)) {
        return;
    }
    RequireBlocks();
    if (mode == AesChainMode::Ecb) {
        for (size_t k = 0; k < count; ++k) {
            DecryptBlock(in + 16 * k, out + 16 * k);
        }
        return;
    }
    // The previous cipher block is kept aside, so that the output may overwrite the input.
    uint8_t previous[16] = {};
    uint8_t current[16];
    for (size_t k = 0; k < count; ++k) {
        // The cipher block is saved before decryption writes the output, as it is also the
        // chaining value of the next block.
        std::memcpy(current, in + 16 * k, 16);
        DecryptBlock(current, out + 16 * k);
        XorBlock(out + 16 * k, previous);
        std::memcpy(previous, current, 16);
    }
}

}  // namespace Core
