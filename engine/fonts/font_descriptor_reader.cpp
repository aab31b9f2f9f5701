#include "engine/fonts/font_descriptor_reader.h"

#include <stdexcept>

#include "engine/fonts/font_entries.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// /Flags bits.
constexpr int32_t kFlagSerif = 2;
constexpr int32_t kFlagSymbolic = 4;
constexpr int32_t kFlagItalic = 64;

}  // namespace

std::shared_ptr<FontDescription> ReadFontDescriptor(PDFObjectDictionary& descriptor,
                                                    PDFObjectResolver& file) {
    auto description = std::make_shared<FontDescription>();
    try {
        description->fontName = FontEntries::RequiredName(descriptor, file, "FontName");
    } catch (const std::runtime_error&) {
        // Producers write fonts without a usable name; the font still works.
    }
    if (const auto* family = FontEntries::Optional<PDFObjectString>(descriptor, file, "FontFamily"))
        description->family = family->GetValue();
    const int32_t flags = FontEntries::RequiredInteger(descriptor, file, "Flags");
    description->serif = (flags & kFlagSerif) != 0;
    description->symbolic = (flags & kFlagSymbolic) != 0;
    description->italic = (flags & kFlagItalic) != 0;
    if (const auto* box = FontEntries::Optional<PDFObjectArray>(descriptor, file, "FontBBox"))
        description->fontBox = box->GetRectangle(file);
    description->ascent = FontEntries::OptionalNumber(descriptor, file, "Ascent").value_or(0.0f);
    description->descent = FontEntries::OptionalNumber(descriptor, file, "Descent").value_or(0.0f);
    description->program = ReadFontProgram(descriptor, file);
    description->missingWidth =
        FontEntries::OptionalNumber(descriptor, file, "MissingWidth").value_or(0.0f);
    return description;
}

FontProgram ReadFontProgram(PDFObjectDictionary& descriptor, PDFObjectResolver& file) {
    PDFObjectStream* type1 = FontEntries::Optional<PDFObjectStream>(descriptor, file, "FontFile");
    PDFObjectStream* trueType =
        FontEntries::Optional<PDFObjectStream>(descriptor, file, "FontFile2");
    PDFObjectStream* compact =
        FontEntries::Optional<PDFObjectStream>(descriptor, file, "FontFile3");

    FontProgram program;
    PDFObjectStream* chosen = nullptr;
    if (type1 != nullptr) {
        program.kind = kFontProgramType1;
        chosen = type1;
    } else if (trueType != nullptr) {
        program.kind = kFontProgramTrueType;
        chosen = trueType;
    } else if (compact != nullptr) {
        const std::string subtype = FontEntries::RequiredName(*compact, file, "Subtype");
        if (subtype == "Type1C")
            program.kind = kFontProgramType1C;
        else if (subtype == "CIDFontType0C")
            program.kind = kFontProgramCIDFontType0C;
        else if (subtype == "OpenType")
            program.kind = kFontProgramOpenType;
        else
            return {};
        chosen = compact;
    } else {
        return {};
    }
    try {
        program.bytes = chosen->GetDecodedData(file);
    } catch (const std::runtime_error&) {
        // Damaged program data: the font loads as if nothing were embedded.
        return {};
    }
    return program;
}

}  // namespace Core
