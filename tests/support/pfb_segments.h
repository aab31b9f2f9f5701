#pragma once

// Test support: the segments of a Type 1 program in PFB form.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace FontTesting {

struct PfbSegment {
    uint8_t type;  // 1 clear text, 2 binary, 3 end of file
    std::string_view body;
};

// Every segment up to and including the end marker, which must close the bytes; empty when the
// chain is damaged anywhere.
inline std::vector<PfbSegment> ReadPfb(std::string_view bytes) {
    std::vector<PfbSegment> segments;
    size_t pos = 0;
    while (pos + 2 <= bytes.size() && static_cast<uint8_t>(bytes[pos]) == 0x80) {
        const auto type = static_cast<uint8_t>(bytes[pos + 1]);
        if (type == 3) {
            segments.push_back({type, {}});
            return pos + 2 == bytes.size() ? segments : std::vector<PfbSegment>{};
        }
        if ((type != 1 && type != 2) || pos + 6 > bytes.size()) {
            break;
        }
        uint32_t length = 0;
        for (int i = 3; i >= 0; --i) {
            length = length << 8 | static_cast<uint8_t>(bytes[pos + 2 + i]);
        }
        if (length > bytes.size() - pos - 6) {
            break;
        }
        segments.push_back({type, bytes.substr(pos + 6, length)});
        pos += 6 + length;
    }
    return {};
}

}  // namespace FontTesting
