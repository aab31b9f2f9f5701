#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/page/content/content_stream_tokens.h"

namespace Core {

// A set of content token types (all below 128). The end-of-rule marker CT_EOR in a follow set
// stands for "whatever may follow the enclosing rule".
struct ContentTokenSet {
    uint64_t low = 0;
    uint64_t high = 0;

    constexpr ContentTokenSet() = default;
    constexpr ContentTokenSet(std::initializer_list<int32_t> types) {
        for (int32_t t : types) {
            Add(t);
        }
    }
    constexpr void Add(int32_t t) {
        if (t < 64) {
            low |= uint64_t{1} << t;
        } else {
            high |= uint64_t{1} << (t - 64);
        }
    }
    constexpr void Remove(int32_t t) {
        if (t < 64) {
            low &= ~(uint64_t{1} << t);
        } else {
            high &= ~(uint64_t{1} << (t - 64));
        }
    }
    // False for CT_EOF and anything outside the range.
    constexpr bool Has(int32_t t) const {
        if (t < 0 || t >= 128) {
            return false;
        }
        return t < 64 ? ((low >> t) & 1) != 0 : ((high >> (t - 64)) & 1) != 0;
    }
    constexpr ContentTokenSet& operator|=(const ContentTokenSet& other) {
        low |= other.low;
        high |= other.high;
        return *this;
    }
    constexpr ContentTokenSet operator|(const ContentTokenSet& other) const {
        ContentTokenSet result = *this;
        result |= other;
        return result;
    }
};

static_assert(kContentTokenTypeCount <= 128);

}  // namespace Core
