/*
 * Turns the four name tables into code-to-name maps. Each accessor keeps its map in a
 * function-local static, so later calls return the same object.
 */
#include "engine/fonts/standard_encodings.h"

namespace Core {

EncodingMap StandardEncodings::MakeMap(const NameTable& names) {
    EncodingMap map;
    // A uint8_t counter would wrap from 255 to 0 and never end the loop. Codes ascend, so the hint
    // at the end is exact.
    for (size_t code = 0; code < names.size(); ++code) {
        if (names[code] != nullptr)
            map.emplace_hint(map.end(), static_cast<uint8_t>(code), names[code]);
    }
    return map;
}

const EncodingMap& StandardEncodings::Standard() {
    static const EncodingMap map = MakeMap(kStandardNames);
    return map;
}

const EncodingMap& StandardEncodings::MacRoman() {
    static const EncodingMap map = MakeMap(kMacRomanNames);
    return map;
}

const EncodingMap& StandardEncodings::MacExpert() {
    static const EncodingMap map = MakeMap(kMacExpertNames);
    return map;
}

const EncodingMap& StandardEncodings::WinAnsi() {
    static const EncodingMap map = MakeMap(kWinAnsiNames);
    return map;
}

}  // namespace Core
