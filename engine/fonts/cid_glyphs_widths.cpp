#include "engine/fonts/cid_glyphs_widths.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/base/geometry/matrix.h"
#include "engine/fonts/font_entries.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// An integer element read as the unsigned 32-bit CID it stands for; "Bad object type" for any
// other kind.
uint32_t CidOf(PDFObject* element, PDFObjectResolver& file) {
    return static_cast<uint32_t>(element->Require<PDFObjectInt>(file)->GetInteger());
}

}  // namespace

void CidGlyphsWidths::Scale(const Math::Matrix& matrix) {
    const auto scaled = [&](float width) { return std::fabs(matrix.a() * width); };
    for (auto& entry : widths)
        entry.second = scaled(entry.second);
    defaultWidth = scaled(defaultWidth);
}

CidGlyphsWidths CidGlyphsWidths::Read(PDFObjectDictionary& dictionary, PDFObjectResolver& file) {
    CidGlyphsWidths result;
    if (std::optional<float> dw = FontEntries::OptionalNumber(dictionary, file, "DW"))
        result.defaultWidth = *dw;
    auto* array = FontEntries::Optional<PDFObjectArray>(dictionary, file, "W");
    if (array == nullptr)
        return result;
    // Writers list CIDs in ascending order: each goes to the end of the table at once. From the
    // first CID that does not ascend, the table is built as a map and made a table at the end.
    std::map<uint32_t, float> unordered;
    bool ascending = true;
    const auto store = [&](uint32_t cid, float width) {
        if (ascending) {
            if (result.widths.empty() || cid > result.widths.back().first) {
                if (result.widths.size() < kMaxEntries)
                    result.widths.emplace_back(cid, width);
                return;
            }
            ascending = false;
            unordered.insert(result.widths.begin(), result.widths.end());
        }
        auto found = unordered.find(cid);
        if (found != unordered.end())
            found->second = width;
        else if (unordered.size() < kMaxEntries)
            unordered.emplace(cid, width);
    };
    uint64_t expanded = 0;
    size_t i = 0;
    while (i < array->GetCount()) {
        uint32_t cid = CidOf(array->Get(i), file);
        PDFObject* second = array->Get(i + 1)->Resolve(file);
        if (second != nullptr && second->As<PDFObjectInt>(file) != nullptr) {
            const uint32_t last = CidOf(second, file);
            const float width = FontEntries::RequiredNumber(array->Get(i + 2), file);
            if (cid > last)
                throw std::runtime_error("Bad widths definition.");
            const uint64_t count = uint64_t{last} - cid + 1;
            if (count <= kMaxRange && expanded + count <= kMaxExpanded) {
                expanded += count;
                for (uint64_t k = cid; k <= last; ++k)
                    store(static_cast<uint32_t>(k), width);
            }
            i += 3;
        } else if (auto* list = second == nullptr ? nullptr : second->As<PDFObjectArray>(file)) {
            for (size_t k = 0; k < list->GetCount(); ++k)
                store(cid++, FontEntries::RequiredNumber(list->Get(k), file));
            i += 2;
        } else {
            throw std::runtime_error("Bad widths definition.");
        }
    }
    if (!ascending)
        result.widths.assign(unordered.begin(), unordered.end());
    return result;
}

}  // namespace Core
