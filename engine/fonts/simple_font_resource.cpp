#include "engine/fonts/simple_font_resource.h"

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "engine/base/geometry/size.h"
#include "engine/fonts/character_encodings.h"
#include "engine/fonts/glyph_names.h"

namespace Core::SimpleFontCodes {

namespace {

// The characters of a name "uniXXXXYYYY..." of two or more groups of four digits (before any
// "."), surrogates refused; false for any other name.
bool UniNameUnits(std::string_view name, std::u16string& units) {
    name = name.substr(0, name.find('.'));
    if (!name.starts_with("uni") || name.size() < 11 || (name.size() - 3) % 4 != 0)
        return false;
    std::u16string read;
    for (size_t at = 3; at < name.size(); at += 4) {
        uint32_t value = 0;
        if (!ParseUppercaseHex(name.substr(at, 4), value) || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        read.push_back(static_cast<char16_t>(value));
    }
    units = std::move(read);
    return true;
}

float ScaledX(const Math::Matrix& matrix, float width) {
    Math::Size vector(width, 0.0f);
    matrix.TransformVector(vector);
    return vector.width;
}

// A name that only numbers its code: one letter and the code in hexadecimal or decimal ("x45",
// "c69", as the bitmap fonts made from TeX's are named), or the code's own character ("1" at
// code 49, as some converters of bitmap fonts name the digits). The code then stands for itself.
bool NumbersItsCode(std::string_view name, uint8_t code) {
    if (name.size() == 1)
        return static_cast<uint8_t>(name[0]) == code;
    if (name.size() < 2 || name.size() > 4 || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    const std::string_view digits = name.substr(1);
    unsigned hex = 0;
    unsigned decimal = 0;
    bool isDecimal = true;
    for (const char c : digits) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isxdigit(u))
            return false;
        isDecimal = isDecimal && std::isdigit(u);
        hex = hex * 16 +
              static_cast<unsigned>(std::isdigit(u) ? c - '0' : std::tolower(u) - 'a' + 10);
        decimal = decimal * 10 + static_cast<unsigned>(c - '0');
    }
    return hex == code || (isDecimal && decimal == code);
}

// The codes such a name gives their own character: the printable ones of Latin-1, where the
// accented letters of TeX's T1 fonts stand too ("a233" for é, as pdfTeX names the glyphs of its
// bitmap fonts). The control codes have none.
bool StandsForItself(uint8_t code) {
    return (code > 0x20 && code < 0x7F) || code >= 0xA0;
}

}  // namespace

char16_t UnicodeOfCode(const EncodingMap& encoding, uint8_t code) {
    GlyphText text;
    return UnicodeTextOfCode(encoding, code, text);
}

char16_t UnicodeTextOfCode(const EncodingMap& encoding, uint8_t code, GlyphText& text) {
    text = nullptr;
    const auto named = encoding.find(code);
    if (named == encoding.end())
        return 0;
    const GlyphNameList& values = CharacterEncodings::Instance()->GlyphList();
    if (const auto found = values.find(named->second); found != values.end()) {
        text = MakeGlyphText(found->second);
        return found->second;
    }
    // Not in the list: "uni" with groups of four digits gives a character each ("uni00660069"),
    // else the name's parts, two bytes a unit, high byte first.
    std::u16string whole;
    if (UniNameUnits(named->second, whole)) {
        char16_t unit = 0;
        text = MakeGlyphText(whole, unit);
        return unit;
    }
    const std::string units = GlyphNameToUnicode(named->second);
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        const auto unit = static_cast<char16_t>((static_cast<uint8_t>(units[i]) << 8) |
                                                static_cast<uint8_t>(units[i + 1]));
        if (unit != 0)
            whole.push_back(unit);
    }
    if (whole.empty() && StandsForItself(code) && NumbersItsCode(named->second, code))
        return static_cast<char16_t>(code);
    char16_t unit = 0;
    text = MakeGlyphText(whole, unit);
    return unit;
}

std::string CodeOfUnicode(const EncodingMap& encoding, char16_t unicode) {
    const GlyphNameList::Entry* name =
        CharacterEncodings::Instance()->GlyphList().FirstOfValue(static_cast<uint16_t>(unicode));
    if (name == nullptr)
        return {};
    for (const auto& [code, glyph] : encoding) {
        if (glyph == name->first)
            return std::string(1, static_cast<char>(code));
    }
    return {};
}

float WidthOfCode(const SimpleGlyphsWidths& widths, uint8_t code,
                  const FontDescription* description, const Math::Matrix& fontMatrix) {
    if (const float* width = widths.Find(code))
        return *width;
    if (description != nullptr)
        return ScaledX(fontMatrix, description->missingWidth);
    return 0.0f;
}

void ScaleWidths(const Math::Matrix& matrix, SimpleGlyphsWidths& widths) {
    for (float& width : widths.widths)
        width = ScaledX(matrix, width);
}

std::vector<GlyphRecord> Split(FontResource& font, std::string_view codes,
                               const GlyphSpacing& spacing, Math::Matrix& textMatrix) {
    std::vector<GlyphRecord> records;
    records.reserve(codes.size());
    for (const char code : codes) {
        records.push_back(GlyphRecord::Make(font, spacing, std::string(1, code)));
        textMatrix.Translate(records.back().advance, 0.0f, true);
    }
    return records;
}

std::string Join(const std::vector<GlyphRecord>& records) {
    std::string codes;
    codes.reserve(records.size());
    for (const GlyphRecord& record : records)
        codes.push_back(record.codes.empty() ? '\0' : record.codes.front());
    return codes;
}

}  // namespace Core::SimpleFontCodes
