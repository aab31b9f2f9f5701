/*
 * Chooses the face, the encoding and the fallback metrics of a Type 1 font. The face comes from
 * the description's program, else from an installed font, else from a standard substitute. The
 * encodings take their glyph names from that face, so it has to be opened first.
 */
#include "engine/fonts/type1_font_resource.h"

#include <stdexcept>

#include "engine/fonts/face_font_support.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/standard_fonts.h"
#include "engine/fonts/system_font_list.h"
#include "engine/render/colour/pdf_values.h"

namespace Core {

float Type1FontResource::GetAscent() const {
    const float ascent = SimpleFontResource::GetAscent();
    // Zero counts as not given, here and in GetDescent.
    if (ascent != 0.0f)
        return ascent;
    return FaceBoxExtent(true);
}

float Type1FontResource::GetDescent() const {
    const float descent = SimpleFontResource::GetDescent();
    if (descent != 0.0f)
        return descent;
    return FaceBoxExtent(false);
}

int32_t Type1FontResource::FindStandardFace(std::string_view name) const {
    return FindStandardFont(name);
}

bool Type1FontResource::AcceptsSubtype(std::string_view subtype) const {
    return subtype == "Type1" || subtype == "MMType1";
}

Type1FontResource::DescriptionPtr Type1FontResource::DescriptionFromBaseFont(
    const std::optional<std::string>& baseFont) {
    return std::make_shared<FontDescription>(RequireStandardFace(baseFont).description);
}

std::shared_ptr<FreeTypeFace> Type1FontResource::LoadGlyphProgram(
    PDFObjectDictionary& /*dictionary*/, ResourceContext* /*context*/,
    const DescriptionPtr& description) {
    if (description == nullptr)
        return nullptr;
    switch (description->program.kind) {
        case kFontProgramType1:
        case kFontProgramType1C:
        case kFontProgramOpenType:
            // The face reads the description's bytes in place; the font keeps the description.
            if (auto face = GetFreeType().OpenMemoryFace(description->program.bytes))
                return face;
            // The program source is left alone: the font does have a program, even though a
            // substitute draws it.
            return OpenSubstitute(*description);
        case kFontProgramNone: {
            const SystemFontList& installed = SystemFonts();
            // Searched by the description's font name, which may differ from /BaseFont.
            const auto entry = installed.Find(kFamilyKindType1, description->fontName);
            if (entry != installed.end()) {
                SetProgramSource(kProgramSourceInstalled);
                return GetFreeType().OpenFace(entry->path);
            }
            SetProgramSource(kProgramSourceStandard);
            return OpenSubstitute(*description);
        }
        default:
            // Other kinds, such as the TrueType program of /FontFile2, fail the load and get no
            // substitute.
            throw std::runtime_error("Bad font file.");
    }
}

Type1FontResource::EncodingPtr Type1FontResource::LoadEncoding(
    const DescriptionPtr& description, const std::shared_ptr<FreeTypeFace>& face, PDFObject& entry,
    ResourceContext* context) {
    auto encoding = std::make_shared<Type1Encoding>();
    encoding->encodingMap = LoadEncodingEntry(entry, PdfValues::FileOf(context), description, face);
    // Without a face the names stay empty, and GlyphOfName then answers 0 for every name.
    if (face != nullptr)
        encoding->SetGlyphNames(face->GlyphNames());
    return encoding;
}

Type1FontResource::EncodingPtr Type1FontResource::DefaultEncoding(
    const DescriptionPtr& /*description*/, const std::shared_ptr<FreeTypeFace>& face) {
    auto encoding = std::make_shared<Type1Encoding>();
    // Without a face both the map and the names stay empty.
    if (face != nullptr) {
        encoding->encodingMap = face->BuiltInEncoding();
        encoding->SetGlyphNames(face->GlyphNames());
    }
    return encoding;
}

EncodingMap Type1FontResource::StandardBaseEncoding(const DescriptionPtr& description,
                                                    const std::shared_ptr<FreeTypeFace>& face) {
    // This is the table that /Differences are laid over. The codes of a symbolic font follow its
    // own face: in Symbol 0x61 is alpha, where StandardEncoding has a.
    if (description != nullptr && description->symbolic)
        return face != nullptr ? face->BuiltInEncoding() : EncodingMap{};
    return Standard();
}

}  // namespace Core
