/*
 * Loads the glyph programs and CID mappings of the two kinds of CIDFont. For each kind, the
 * embedded program's type decides between opening its bytes, opening a standard substitute and
 * failing. CIDFontType0 refuses any CIDToGIDMap, while CIDFontType2 decodes it into a table that
 * GlyphIndexForCid later reads, with a null table standing for the identity mapping.
 */
#include "engine/fonts/cid_font_resource.h"

#include "engine/fonts/free_type.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

FontFamilyHandle Type0CIDFontResource::GetName() {
    nameKind_ = kFamilyKindType1;
    return FaceFonts::NameOf(name_, GetDescription().get(), kFamilyKindType1);
}

bool Type0CIDFontResource::AcceptsSubtype(std::string_view subtype) const {
    return subtype == "CIDFontType0";
}

std::shared_ptr<FreeTypeFace> Type0CIDFontResource::LoadGlyphProgram(
    PDFObjectDictionary& /*dictionary*/, ResourceContext* /*context*/,
    const DescriptionPtr& description) {
    switch (description->program.kind) {
        case kFontProgramNone:
            // Marks the face as not the file's own, which makes GetProgramSpaceWidth return 0
            // instead of measuring the substitute.
            SetProgramSource(kProgramSourceStandard);
            return OpenSubstitute(*description, GetStyle());
        case kFontProgramCIDFontType0C:
        case kFontProgramOpenType:
            // The face reads the description's bytes in place; the font keeps the description.
            if (auto face = GetFreeType().OpenMemoryFace(description->program.bytes))
                return face;
            return OpenSubstitute(*description, GetStyle());
        default:
            // Embedded TrueType data ends up here too, as this kind of font takes only CFF and
            // OpenType programs.
            throw std::runtime_error("Bad font file.");
    }
}

Type0CIDFontResource::EncodingPtr Type0CIDFontResource::LoadEncoding(
    const DescriptionPtr& /*description*/, const std::shared_ptr<FreeTypeFace>& /*face*/,
    PDFObject& /*entry*/, ResourceContext* /*context*/) {
    throw std::runtime_error("CIDFontType0 cant have encoding. (CIDToGIDMap)");
}

FontFamilyHandle Type2CIDFontResource::GetName() {
    nameKind_ = kFamilyKindTrueType;
    return FaceFonts::NameOf(name_, GetDescription().get(), kFamilyKindTrueType);
}

bool Type2CIDFontResource::AcceptsSubtype(std::string_view subtype) const {
    return subtype == "CIDFontType2";
}

uint32_t Type2CIDFontResource::GlyphIndexForCid(uint32_t cid) const {
    const EncodingPtr& map = GetEncoding();
    if (map == nullptr)
        return cid;
    // With a map of two entries, CID 1 gives the second entry and CID 2 gives glyph 0.
    return cid < map->glyphs.size() ? map->glyphs[cid] : 0;
}

std::shared_ptr<FreeTypeFace> Type2CIDFontResource::LoadGlyphProgram(
    PDFObjectDictionary& /*dictionary*/, ResourceContext* /*context*/,
    const DescriptionPtr& description) {
    switch (description->program.kind) {
        case kFontProgramNone:
            SetProgramSource(kProgramSourceStandard);
            return OpenSubstitute(*description, description->italic ? 2 : 0);
        case kFontProgramTrueType:
        case kFontProgramOpenType:
            // A null face is passed on as it is, with no substitute opened.
            return GetFreeType().OpenMemoryFace(description->program.bytes);
        default:
            throw std::runtime_error("Bad font file.");
    }
}

Type2CIDFontResource::EncodingPtr Type2CIDFontResource::LoadEncoding(
    const DescriptionPtr& /*description*/, const std::shared_ptr<FreeTypeFace>& /*face*/,
    PDFObject& entry, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    if (const auto* name = entry.As<PDFObjectName>(file)) {
        // Null is a valid result here, not a failure: GlyphIndexForCid then returns the CID
        // itself.
        if (name->GetValue() == "Identity")
            return nullptr;
        throw std::runtime_error("Bad CIDToGIDMap name.");
    }
    auto* stream = entry.As<PDFObjectStream>(file);
    if (stream == nullptr)
        throw std::runtime_error("Bad CIDToGIDMap object.");
    const std::string data = stream->GetDecodedData(file);
    // Each glyph index takes two bytes, so an odd length would leave the last one without its low
    // byte. An empty stream passes and gives an empty map, which sends every CID to glyph 0,
    // unlike /Identity.
    if (data.size() % 2 != 0)
        throw std::runtime_error("Bad CIDToGIDMap data");
    auto map = std::make_shared<CidToGidEncoding>();
    map->glyphs.reserve(data.size() / 2);
    // The casts to uint8_t keep bytes from 0x80 up from being sign-extended where char is signed.
    // Bytes 01 2C give 0x012C, glyph 300, and the entry's position is its CID.
    for (size_t i = 0; i < data.size(); i += 2)
        map->glyphs.push_back(static_cast<uint32_t>(static_cast<uint8_t>(data[i])) << 8 |
                              static_cast<uint8_t>(data[i + 1]));
    return map;
}

}  // namespace Core
