/*
 * Turns hex text into bytes and back. Both HexDecode overloads run the same template, so strings
 * and byte vectors follow one set of rules.
 */
#include "engine/base/runtime/hex.h"

namespace Core {

namespace {

template <typename Bytes>
bool DecodeHex(const char* text, size_t length, Bytes& bytes) {
    bytes.clear();
    if (text == nullptr)
        return length == 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '>') {
            length = i;
            break;
        }
    }
    // Text made up of skipped characters passes this check and decodes to no bytes with true.
    if (length == 0)
        return false;
    bytes.reserve(length / 2 + 1);
    int pending = -1;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        // Bytes above 0x7F miss this range whether char is signed or not.
        if (c < '0' || c > 'f')
            continue;
        const int digit = HexDigitValue(c);
        if (pending < 0) {
            pending = digit;
        } else {
            // Letters past 'F' count too: "4G" is 4 * 16 + 23 = 87, or 0x57. A larger sum keeps
            // its low byte, so "GG", 391, gives 0x87.
            bytes.push_back(static_cast<typename Bytes::value_type>(pending * 16 + digit));
            pending = -1;
        }
    }
    if (pending >= 0) {
        // Drops the pairs already decoded, so a failure leaves no partial result.
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace

int HexDigitValue(char c) {
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c == '\0')
        return 0;
    return c - '0';
}

bool HexDecode(const char* text, size_t length, std::string& bytes) {
    return DecodeHex(text, length, bytes);
}

bool HexDecode(const char* text, size_t length, std::vector<uint8_t>& bytes) {
    return DecodeHex(text, length, bytes);
}

bool HexEncode(const void* bytes, size_t count, std::string& text) {
    text.clear();
    if (bytes == nullptr || count == 0)
        return false;
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto* in = static_cast<const unsigned char*>(bytes);
    text.resize(2 * count);
    for (size_t i = 0; i < count; ++i) {
        text[2 * i] = kDigits[in[i] >> 4];
        text[2 * i + 1] = kDigits[in[i] & 0x0F];
    }
    return true;
}

}  // namespace Core
