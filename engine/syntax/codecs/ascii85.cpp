#include "engine/syntax/codecs/ascii85.h"

#include <algorithm>

namespace Core {

namespace {

inline bool IsAscii85Space(uint8_t c) {
    return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

inline void PutGroup(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

}  // namespace

bool DecodeASCII85(std::span<const uint8_t> input, MallocBuffer& output) {
    output.Reset();
    const uint8_t* in = input.data();
    const size_t size = in != nullptr ? input.size() : 0;
    // Every "z" gives four bytes and every five other bytes at most four, plus a partial
    // group: a tight bound, so that the block never grows while decoding.
    const size_t zeros = static_cast<size_t>(std::count(in, in + size, uint8_t{'z'}));
    const size_t bound = std::min(4 * zeros + 4 * ((size - zeros) / 5) + 4, kMaxCodecOutputSize);
    MallocBuffer result = MallocBuffer::Allocate(bound);
    if (result.Data() == nullptr) {
        return false;
    }
    uint8_t* out = result.Data();
    size_t o = 0;
    uint32_t value = 0;  // groups above 2^32 - 1 wrap, as 32-bit arithmetic does
    int digits = 0;
    bool ok = true;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = in[i];
        if (IsAscii85Space(c)) {
            continue;
        }
        if (c >= '!' && c <= 'u') {
            value = value * 85 + static_cast<uint32_t>(c - '!');
            if (++digits == 5) {
                if (o + 4 > bound) {
                    ok = false;
                    break;
                }
                PutGroup(out + o, value);
                o += 4;
                value = 0;
                digits = 0;
            }
            continue;
        }
        if (c == 'z') {
            if (digits != 0 || o + 4 > bound) {
                ok = false;
                break;
            }
            PutGroup(out + o, 0);
            o += 4;
            continue;
        }
        // Anything else must be the end marker, followed by nothing but white space.
        if (c != '~' || i + 1 >= size || in[i + 1] != '>' ||
            !std::all_of(in + i + 2, in + size, IsAscii85Space)) {
            ok = false;
            break;
        }
        if (digits >= 2) {
            const int written = digits - 1;
            for (; digits < 5; ++digits) {
                value = value * 85 + 84;
            }
            uint8_t group[4];
            PutGroup(group, value);
            if (o + static_cast<size_t>(written) > bound) {
                ok = false;
                break;
            }
            std::copy(group, group + written, out + o);
            o += static_cast<size_t>(written);
        }
        break;
    }
    result.Truncate(o);
    result.ShrinkToFit();
    output = std::move(result);
    return ok;
}

bool DecodeASCII85(const uint8_t* input, int32_t size, uint8_t** output, int32_t* outputSize) {
    return CallCodec(
        input, size, output, outputSize,
        [](std::span<const uint8_t> in, MallocBuffer& out) { return DecodeASCII85(in, out); });
}

bool EncodeASCII85(std::span<const uint8_t> input, MallocBuffer& output) {
    output.Reset();
    const size_t size = input.size();
    if (input.data() == nullptr || size == 0) {
        return false;
    }
    const size_t characters = 5 * ((size + 3) / 4);
    const size_t bound = characters + characters / 100 + 3;
    if (size > kMaxCodecOutputSize || bound > kMaxCodecOutputSize) {
        return false;
    }
    MallocBuffer result = MallocBuffer::Allocate(bound);
    if (result.Data() == nullptr) {
        return false;
    }
    uint8_t* out = result.Data();
    size_t o = 0;
    // Lines of 100 characters: a line feed wherever the position reaches 100 modulo 101.
    auto put = [&](uint8_t c) {
        out[o++] = c;
        if (o % 101 == 100) {
            out[o++] = '\n';
        }
    };
    const uint8_t* in = input.data();
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        const uint32_t value = (uint32_t{in[i]} << 24) | (uint32_t{in[i + 1]} << 16) |
                               (uint32_t{in[i + 2]} << 8) | in[i + 3];
        if (value == 0) {
            put('z');
            continue;
        }
        uint8_t digits[5];
        uint32_t rest = value;
        for (int d = 4; d >= 0; --d) {
            digits[d] = static_cast<uint8_t>(rest % 85 + '!');
            rest /= 85;
        }
        for (uint8_t d : digits) {
            put(d);
        }
    }
    if (const size_t left = size - i; left > 0) {
        uint32_t value = 0;
        for (size_t k = 0; k < 4; ++k) {
            value = (value << 8) | (k < left ? in[i + k] : 0);
        }
        uint8_t digits[5];
        for (int d = 4; d >= 0; --d) {
            digits[d] = static_cast<uint8_t>(value % 85 + '!');
            value /= 85;
        }
        for (size_t d = 0; d <= left; ++d) {
            put(digits[d]);
        }
    }
    out[o++] = '~';
    out[o++] = '>';
    result.Truncate(o);
    result.ShrinkToFit();
    output = std::move(result);
    return true;
}

bool EncodeASCII85(const uint8_t* input, int32_t size, uint8_t** output, int32_t* outputSize) {
    return CallCodec(
        input, size, output, outputSize,
        [](std::span<const uint8_t> in, MallocBuffer& out) { return EncodeASCII85(in, out); });
}

}  // namespace Core
