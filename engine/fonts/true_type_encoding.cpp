/*
 * Works out which glyph a TrueType font draws for each one-byte code. BuildTrueTypeEncoding goes
 * from code to glyph name to glyph, using the first kind of lookup the face offers, while
 * GetBuiltInGlyphMap copies a charmap of the program without using names. GlyphOfCode then answers
 * from the finished map. The name lookups select a charmap on the face and leave it selected.
 */
#include "engine/fonts/true_type_encoding.h"

#include <stdexcept>
#include <string>

#include "engine/fonts/character_encodings.h"
#include "engine/fonts/encoding_dictionary.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/glyph_names.h"
#include "engine/fonts/standard_fonts.h"

namespace Core {

namespace {

// Converts the face's signed glyph numbers to the unsigned ones of the glyph map. The source is
// sorted by the same key, so the end is always the right hint.
TrueTypeGlyphMap ToGlyphMap(const std::map<uint8_t, int32_t>& codes) {
    TrueTypeGlyphMap glyphs;
    for (const auto& [code, glyph] : codes)
        glyphs.emplace_hint(glyphs.end(), code, static_cast<uint32_t>(glyph));
    return glyphs;
}

// All bytes of the units as one big-endian number, kept to 32 bits.
uint32_t UnitsValue(const std::string& units) {
    uint32_t value = 0;
    // The cast keeps bytes from 0x80 up from being sign-extended over the higher bits. Bytes 00 41
    // give 0x41, and 00 66 00 69 give 0x00660069; beyond four bytes the first ones are shifted
    // out.
    for (const char byte : units)
        value = (value << 8) | static_cast<uint8_t>(byte);
    return value;
}

}  // namespace

const EncodingMap& TrueTypeEncoding::GetNamedEncoding(std::string_view name) {
    if (name == "MacRomanEncoding")
        return StandardEncodings::MacRoman();
    if (name == "WinAnsiEncoding")
        return StandardEncodings::WinAnsi();
    // Static because the function returns a reference, which must outlive the call.
    static const EncodingMap empty;
    return empty;
}

int32_t TrueTypeEncoding::GlyphOfCode(uint8_t code) const {
    // An empty glyph map (MacExpertEncoding in a font that is not symbolic, a font without a
    // face) draws the empty glyph for every code.
    if (glyphMap.empty())
        return 0;
    // begin() may be read only because the empty map has returned above. With 0x41 to 5 and 0x42
    // to 7, code 0x20 draws glyph 5. A code stored with glyph 0 counts as found and draws 0.
    const auto found = glyphMap.find(code);
    return static_cast<int32_t>(found != glyphMap.end() ? found->second : glyphMap.begin()->second);
}

// The match is exact, case and punctuation included: "Arial,Bold" is found and "Arial-Bold" is
// not. The transparent comparison lets the view be looked up without making a string.
int32_t FindTrueTypeStandardFont(std::string_view name) {
    static const std::map<std::string, int32_t, std::less<>> names{
        {"Times", kTimesRoman},
        {"Times-Roman", kTimesRoman},
        {"TimesNewRoman", kTimesRoman},
        {"Times-Bold", kTimesBold},
        {"TimesNewRoman,Bold", kTimesBold},
        {"Times-Italic", kTimesItalic},
        {"TimesNewRoman,Italic", kTimesItalic},
        {"Times-BoldItalic", kTimesBoldItalic},
        {"TimesNewRoman,BoldItalic", kTimesBoldItalic},
        {"Helvetica", kHelvetica},
        {"Arial", kHelvetica},
        {"Helvetica-Bold", kHelveticaBold},
        {"Arial,Bold", kHelveticaBold},
        {"Helvetica-Oblique", kHelveticaOblique},
        {"Arial,Italic", kHelveticaOblique},
        {"Helvetica-BoldOblique", kHelveticaBoldOblique},
        {"Arial,BoldItalic", kHelveticaBoldOblique},
        {"Courier", kCourier},
        {"CourierNew", kCourier},
        {"Courier-Bold", kCourierBold},
        {"CourierNew,Bold", kCourierBold},
        {"Courier-Oblique", kCourierOblique},
        {"CourierNew,Italic", kCourierOblique},
        {"Courier-BoldOblique", kCourierBoldOblique},
        {"CourierNew,BoldItalic", kCourierBoldOblique},
        {"Symbol", kSymbol},
    };
    const auto found = names.find(name);
    return found != names.end() ? found->second : kNoStandardFont;
}

// The symbol charmap wins when the face has both; the two are never merged.
TrueTypeGlyphMap GetBuiltInGlyphMap(FreeTypeFace& face) {
    if (face.HasSymbolCharmap())
        return ToGlyphMap(face.SymbolCharmapCodes());
    if (face.HasMacRomanCharmap())
        return ToGlyphMap(face.MacRomanCharmapCodes());
    throw std::runtime_error("Wrong font build-in encoding");
}

std::shared_ptr<TrueTypeEncoding> BuildTrueTypeEncoding(const EncodingMap& map,
                                                        FreeTypeFace* face) {
    auto encoding = std::make_shared<TrueTypeEncoding>();
    // Writes both maps together, so they hold the same codes. A code whose name finds nothing is
    // left out of both and loses its name as well.
    const auto store = [&](uint8_t code, const std::string& name, uint32_t glyph) {
        encoding->encodingMap.emplace_hint(encoding->encodingMap.end(), code, name);
        encoding->glyphMap.emplace_hint(encoding->glyphMap.end(), code, glyph);
    };
    if (face == nullptr) {
        // Nothing to draw with; the names still give the text.
        encoding->encodingMap = map;
        return encoding;
    }
    // The lookups run without the face lock: the face was opened for this font alone.
    if (face->HasUnicodeCharmap()) {
        // CharIndex looks in the selected charmap, so the selection has to come before the loop.
        // The kind of lookup is chosen once for the face: a name that fails here is not tried
        // again as Mac Roman or by glyph name.
        face->SelectUnicodeCharmap();
        const GlyphNameList& glyphList = CharacterEncodings::Instance()->GlyphList();
        for (const auto& [code, name] : map) {
            // The glyph list goes first, and only names it lacks are worked out from their
            // spelling. Whatever CharIndex answers is stored, 0 included.
            if (const auto listed = glyphList.find(name); listed != glyphList.end()) {
                store(code, name, face->CharIndex(listed->second));
                continue;
            }
            const std::string units = GlyphNameToUnicode(name);
            if (!units.empty())
                store(code, name, face->CharIndex(UnitsValue(units)));
        }
    } else if (face->HasMacRomanCharmap()) {
        face->SelectMacRomanCharmap();
        const MacRomanCodeMap& macRoman = MacRomanGlyphCodes();
        for (const auto& [code, name] : map) {
            if (const auto found = macRoman.find(name); found != macRoman.end())
                store(code, name, face->CharIndex(found->second));
        }
    } else if (face->HasGlyphNames()) {
        for (const auto& [code, name] : map) {
            // Unlike the charmap lookups, this one drops glyph 0, so such a code later falls back
            // to the lowest code's glyph.
            if (const uint32_t glyph = face->GlyphIndexByName(name); glyph != 0)
                store(code, name, glyph);
        }
    } else {
        throw std::runtime_error("Wrong font build-in encoding");
    }
    return encoding;
}

}  // namespace Core
