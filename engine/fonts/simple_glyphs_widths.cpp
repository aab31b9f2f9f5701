/*
 * Builds the width table of a simple font from its dictionary, or gives nothing when one of the
 * three lookups does, and cuts the table to the part that Find can reach with a one-byte code.
 */
#include "engine/fonts/simple_glyphs_widths.h"

#include "engine/fonts/font_entries.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

std::optional<SimpleGlyphsWidths> SimpleGlyphsWidths::Read(PDFObjectDictionary& dictionary,
                                                           PDFObjectResolver& file) {
    const std::optional<int32_t> first =
        FontEntries::OptionalInteger(dictionary, file, "FirstChar");
    const std::optional<int32_t> last = FontEntries::OptionalInteger(dictionary, file, "LastChar");
    PDFObjectArray* array = FontEntries::Optional<PDFObjectArray>(dictionary, file, "Widths");
    if (!first || !last || array == nullptr)
        return std::nullopt;
    SimpleGlyphsWidths result;
    result.firstChar = *first;
    const auto start = static_cast<uint32_t>(*first);
    // With /FirstChar 32 this is 224: entries 0 to 223 serve codes 32 to 255. A negative
    // /FirstChar becomes a huge unsigned number and leaves 0.
    const size_t reachable = start < kMaxEntries ? kMaxEntries - start : 0;
    result.widths.reserve(std::min(array->GetCount(), reachable));
    for (size_t i = 0; i < array->GetCount(); ++i) {
        // Entries past the reachable part are read too, so one of the wrong kind throws wherever
        // it stands.
        const float width = FontEntries::RequiredNumber(array->Get(i), file);
        if (i < reachable)
            result.widths.push_back(width);
    }
    return result;
}

}  // namespace Core
