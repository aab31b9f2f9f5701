#pragma once

// Test support: messages of the viewer pipe built byte by byte as a viewer host builds them, with
// nothing of the server's code: a reply flag, the type and the size little-endian, the data.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace PipeTesting {

// 32-bit little-endian numbers one after the other.
inline std::vector<uint8_t> Ints(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> bytes;
    for (const int32_t value : values) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    }
    return bytes;
}

// A message announcing `size` data bytes, whatever the data holds.
inline std::vector<uint8_t> Request(uint8_t expectsReply, int32_t type,
                                    const std::vector<uint8_t>& data, uint32_t size) {
    std::vector<uint8_t> bytes = {expectsReply};
    const std::vector<uint8_t> header = Ints({type, static_cast<int32_t>(size)});
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

inline std::vector<uint8_t> Request(int32_t type, const std::vector<uint8_t>& data = {}) {
    return Request(1, type, data, static_cast<uint32_t>(data.size()));
}

// A reply as the server must write it: reply flag 0, the request's type, four data bytes.
inline std::vector<uint8_t> IntReply(int32_t type, int32_t value) {
    return Request(0, type, Ints({value}), 4);
}

// A path as UTF-16LE units, with its NUL unless told otherwise.
inline std::vector<uint8_t> Utf16Path(const std::u16string& path, bool terminated = true) {
    std::vector<uint8_t> bytes;
    for (const char16_t unit : path) {
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    if (terminated)
        bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

}  // namespace PipeTesting
