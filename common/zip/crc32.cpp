#include "common/zip/crc32.h"

#include <array>
#include <bit>
#include <cstring>

namespace Common::ZIP {

namespace {

// Eight tables: table 0 is the byte-wise one, table k advances a byte through k more zero bytes,
// so that eight bytes are folded in with eight look-ups and no dependency between them.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
    Tables tables{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n) {
        for (size_t k = 1; k < 8; ++k) {
            const uint32_t previous = tables[k - 1][n];
            tables[k][n] = tables[0][previous & 0xFFu] ^ (previous >> 8);
        }
    }
    return tables;
}

constexpr Tables kTables = MakeTables();

// The eight-byte step reads words in the byte order of the machine.
static_assert(std::endian::native == std::endian::little);

}  // namespace

uint32_t Crc32::Step(uint32_t state, uint8_t byte) noexcept {
    return kTables[0][(state ^ byte) & 0xFFu] ^ (state >> 8);
}

void Crc32::Update(const uint8_t* data, size_t size) noexcept {
    uint32_t c = state_;
    while (size >= 8) {
        uint32_t low = 0;
        uint32_t high = 0;
        std::memcpy(&low, data, 4);
        std::memcpy(&high, data + 4, 4);
        low ^= c;
        c = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^
            kTables[5][(low >> 16) & 0xFFu] ^ kTables[4][low >> 24] ^ kTables[3][high & 0xFFu] ^
            kTables[2][(high >> 8) & 0xFFu] ^ kTables[1][(high >> 16) & 0xFFu] ^
            kTables[0][high >> 24];
        data += 8;
        size -= 8;
    }
    while (size-- > 0)
        c = Step(c, *data++);
    state_ = c;
}

}  // namespace Common::ZIP
