#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace Core {

class PDFObjectDictionary;
class PDFObjectResolver;

// The widths of a simple font: the code of the first entry and one advance per code from there
// on. The advance of code c is entry c - first when first <= c < first + count, compared as
// unsigned numbers, so a negative /FirstChar reaches no code.
struct SimpleGlyphsWidths {
    // Entries past code 255 are never reached; a longer /Widths array keeps only these.
    static constexpr size_t kMaxEntries = 256;

    int32_t firstChar = 0;
    std::vector<float> widths;

    // The entry of the code, or null.
    const float* Find(uint8_t code) const {
        const auto first = static_cast<uint32_t>(firstChar);
        if (code < first)
            return nullptr;
        const uint32_t index = code - first;
        return index < widths.size() ? &widths[index] : nullptr;
    }
    void ClearEntries() { widths.clear(); }

    // /FirstChar and /Widths when the dictionary has /FirstChar, /LastChar and /Widths; the
    // number of entries comes from the array, /LastChar is not used. Entries of the wrong kind
    // throw "Bad object type".
    static std::optional<SimpleGlyphsWidths> Read(PDFObjectDictionary& dictionary,
                                                  PDFObjectResolver& file);
};

}  // namespace Core
