#pragma once

// Helpers shared by the codec tests.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/syntax/codecs/malloc_buffer.h"

namespace CodecTest {

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

inline Bytes ToBytes(const Core::MallocBuffer& buffer) {
    return Bytes(buffer.Data(), buffer.Data() + buffer.Size());
}

// Random bytes with runs and repeats mixed in, so that every codec meets both.
inline Bytes MixedRandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        const uint32_t kind = random() % 4;
        const size_t length = 1 + random() % 300;
        const auto value = static_cast<uint8_t>(random());
        for (size_t i = 0; i < length && out.size() < size; ++i) {
            out.push_back(kind == 0 ? value : kind == 1 ? 0 : static_cast<uint8_t>(random()));
        }
    }
    return out;
}

}  // namespace CodecTest
