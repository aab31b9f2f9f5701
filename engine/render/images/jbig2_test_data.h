#pragma once

// Test support: JBIG2 segments as PDF embeds them (no file header), around a generic region
// coded with MMR, which is the CCITT Group 4 code that fax tools write.

#include <cstdint>
#include <string>

namespace Core::Testing {

inline void AppendU32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

// A segment header with no referred-to segments, associated with page 1, then its data.
inline std::string Jbig2Segment(uint32_t number, uint8_t type, const std::string& data) {
    std::string out;
    AppendU32(out, number);
    out += static_cast<char>(type);
    out += '\0';  // no referred-to segments
    out += '\1';  // page 1
    AppendU32(out, static_cast<uint32_t>(data.size()));
    return out + data;
}

inline std::string Jbig2PageInformation(uint32_t number, uint32_t width, uint32_t height) {
    std::string data;
    AppendU32(data, width);
    AppendU32(data, height);
    AppendU32(data, 0);  // resolutions unknown
    AppendU32(data, 0);
    data += '\0';                  // flags: default pixel white, OR combination
    data += std::string(2, '\0');  // not striped
    return Jbig2Segment(number, 48, data);
}

// An immediate lossless generic region covering the page, its bitmap coded with MMR.
inline std::string Jbig2MmrRegion(uint32_t number, uint32_t width, uint32_t height,
                                  const std::string& mmr) {
    std::string data;
    AppendU32(data, width);
    AppendU32(data, height);
    AppendU32(data, 0);
    AppendU32(data, 0);
    data += '\0';  // combination operator OR
    data += '\1';  // MMR
    return Jbig2Segment(number, 38, data + mmr);
}

// MMR code of an 8 x 2 bitmap whose rows both read 00111000 (1 is black): the first row in
// horizontal mode (white 2, black 3) and one vertical step to its end; the second row three
// vertical steps along the first.
inline std::string TinyMmrRows() {
    return std::string("\x2F\x78", 2);
}

}  // namespace Core::Testing
