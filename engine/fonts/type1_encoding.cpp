/*
 * Finds the glyph for a Type 1 code in two steps, from code to name through encodingMap and from
 * name to glyph through a hash index. SetGlyphNames fills the names and the index together;
 * assigning glyphNames directly would leave the index behind.
 */
#include "engine/fonts/type1_encoding.h"

#include "engine/fonts/encoding_dictionary.h"

namespace Core {

const EncodingMap& Type1Encoding::GetNamedEncoding(std::string_view name) {
    if (const EncodingMap* found = EncodingDictionary::FindNamedEncoding(name, true))
        return *found;
    // Static, because callers receive a reference.
    static const EncodingMap empty;
    return empty;
}

void Type1Encoding::SetGlyphNames(std::vector<std::string> names) {
    glyphNames = std::move(names);
    glyphOfName_.clear();
    glyphOfName_.reserve(glyphNames.size());
    // emplace keeps an existing entry, so the lowest glyph wins for a repeated name.
    for (size_t glyph = 0; glyph < glyphNames.size(); ++glyph)
        glyphOfName_.emplace(glyphNames[glyph], static_cast<int32_t>(glyph));
}

int32_t Type1Encoding::GlyphOfName(std::string_view name) const {
    const auto found = glyphOfName_.find(name);
    return found != glyphOfName_.end() ? found->second : static_cast<int32_t>(glyphNames.size());
}

int32_t Type1Encoding::GlyphOfCode(uint8_t code) const {
    const auto found = encodingMap.find(code);
    return GlyphOfName(found != encodingMap.end() ? std::string_view(found->second)
                                                  : StandardEncodings::NotDef);
}

}  // namespace Core
