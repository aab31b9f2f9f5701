#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Math {
class Matrix;
}

namespace Core {

class PDFObjectDictionary;
class PDFObjectResolver;

// The advances of a CID-keyed font: /DW for every CID that /W leaves out, and the /W entries
// by CID. Read in glyph space; Scale brings them into text space.
struct CidGlyphsWidths {
    // A /W range longer than kMaxRange is refused and skipped, and so is every range once the
    // ranges have set kMaxExpanded widths; the table never holds more than kMaxEntries CIDs.
    // CIDs stop at 65535 in practice, and a damaged [0 4294967295 1], or thousands of ranges
    // over the same CIDs, must neither exhaust memory nor run for minutes.
    static constexpr uint64_t kMaxRange = 65536;
    static constexpr uint64_t kMaxExpanded = 1u << 20;
    static constexpr size_t kMaxEntries = 1u << 18;

    float defaultWidth = 1000.0f;
    // Ascending by CID, each CID once. A font's table of thousands of CIDs is one block, not a
    // node per CID.
    std::vector<std::pair<uint32_t, float>> widths;

    // The entry of the CID, else the default width.
    float WidthOf(uint32_t cid) const {
        const auto found = std::lower_bound(widths.begin(), widths.end(), cid,
                                            [](const std::pair<uint32_t, float>& entry,
                                               uint32_t key) { return entry.first < key; });
        return found == widths.end() || found->first != cid ? defaultWidth : found->second;
    }
    void ClearEntries() { widths.clear(); }
    // Every width w and the default become |a × w| of the matrix [a b c d e f].
    void Scale(const Math::Matrix& matrix);

    // /DW and /W of a CIDFont dictionary. A first CID that is no integer, a width that is no
    // number or /W that is no array throw "Bad object type"; a group whose second element is
    // neither an integer nor an array, or whose last CID lies below its first, throws "Bad
    // widths definition."; a group cut short by the array's end throws std::out_of_range.
    static CidGlyphsWidths Read(PDFObjectDictionary& dictionary, PDFObjectResolver& file);
};

}  // namespace Core
