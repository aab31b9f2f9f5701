#include "engine/fonts/true_type_font_resource.h"

#include <stdexcept>

#include "engine/fonts/face_font_support.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/standard_fonts.h"
#include "engine/fonts/system_font_list.h"
#include "engine/render/colour/pdf_values.h"

namespace Core {

float TrueTypeFontResource::GetAscent() const {
    return FaceBoxExtent(true);
}

float TrueTypeFontResource::GetDescent() const {
    return FaceBoxExtent(false);
}

int32_t TrueTypeFontResource::FindStandardFace(std::string_view name) const {
    return FindTrueTypeStandardFont(name);
}

bool TrueTypeFontResource::AcceptsSubtype(std::string_view subtype) const {
    return subtype == "TrueType";
}

TrueTypeFontResource::DescriptionPtr TrueTypeFontResource::DescriptionFromBaseFont(
    const std::optional<std::string>& baseFont) {
    auto description = std::make_shared<FontDescription>(RequireStandardFace(baseFont).description);
    // The bytes stay the standard face's Type 1 program; the kind sends it to the memory open.
    description->program.kind = kFontProgramTrueType;
    return description;
}

std::shared_ptr<FreeTypeFace> TrueTypeFontResource::LoadGlyphProgram(
    PDFObjectDictionary& /*dictionary*/, ResourceContext* /*context*/,
    const DescriptionPtr& description) {
    if (description == nullptr)
        return nullptr;
    switch (description->program.kind) {
        case kFontProgramNone: {
            // The name goes in as it stands: installed faces carry PDF-style names.
            const SystemFontList& installed = SystemFonts();
            const auto entry = installed.Find(kFamilyKindTrueType, description->fontName);
            if (entry != installed.end()) {
                SetProgramSource(kProgramSourceInstalled);
                if (auto face = GetFreeType().OpenFace(entry->path))
                    return face;
            }
            break;
        }
        case kFontProgramTrueType:
        case kFontProgramOpenType:
            // The face reads the description's bytes in place; the font keeps the description.
            if (auto face = GetFreeType().OpenMemoryFace(description->program.bytes))
                return face;
            break;
        default:
            // Type 1 and CFF programs do not belong in a TrueType font.
            break;
    }
    SetProgramSource(kProgramSourceStandard);
    return OpenSubstitute(*description);
}

TrueTypeFontResource::EncodingPtr TrueTypeFontResource::LoadEncoding(
    const DescriptionPtr& description, const std::shared_ptr<FreeTypeFace>& face, PDFObject& entry,
    ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    if (description != nullptr && description->symbolic) {
        auto encoding = std::make_shared<TrueTypeEncoding>();
        // Without a face nothing is drawn, but the names still give the text.
        if (face != nullptr)
            encoding->glyphMap = GetBuiltInGlyphMap(*face);
        encoding->encodingMap = LoadEncodingEntry(entry, file, description, face);
        return encoding;
    }
    return BuildTrueTypeEncoding(LoadEncodingEntry(entry, file, description, face), face.get());
}

TrueTypeFontResource::EncodingPtr TrueTypeFontResource::DefaultEncoding(
    const DescriptionPtr& description, const std::shared_ptr<FreeTypeFace>& face) {
    if (description != nullptr && description->symbolic && face != nullptr) {
        try {
            auto encoding = std::make_shared<TrueTypeEncoding>();
            encoding->glyphMap = GetBuiltInGlyphMap(*face);
            encoding->encodingMap = Standard();
            return encoding;
        } catch (const std::runtime_error&) {
            // A symbol font without a symbol or Macintosh charmap finds its glyphs by name.
        }
    }
    return BuildTrueTypeEncoding(Standard(), face.get());
}

void TrueTypeFontResource::CompleteBaseEncoding(EncodingMap& base) {
    // Names the base has stay; emplace adds only what it lacks.
    for (const auto& [code, name] : Standard())
        base.emplace(code, name);
}

}  // namespace Core
