/*
 * Converts between raw bytes held in strings and hexadecimal text, and gives byte-pointer views of
 * strings for the cipher calls.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Core::Testing {

// Bytes of a hexadecimal text (two digits a byte, no separators).
inline std::string FromHex(std::string_view hex) {
    std::string bytes;
    const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    // A last digit without a partner is dropped: "abc" gives the single byte 0xab. Digits are not
    // checked.
    for (size_t k = 0; k + 1 < hex.size(); k += 2) {
        bytes.push_back(static_cast<char>(digit(hex[k]) * 16 + digit(hex[k + 1])));
    }
    return bytes;
}

inline std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 15]);
    }
    return hex;
}

// The pointer is valid only while the string lives and is not resized.
inline const uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}
inline uint8_t* Bytes(std::string& text) {
    return reinterpret_cast<uint8_t*>(text.data());
}

}  // namespace Core::Testing
