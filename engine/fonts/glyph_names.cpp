/*
 * Converts glyph names to UTF-16 bytes and supplies Mac OS Roman codes by glyph name.
 * GlyphNameToUnicode drops any suffix, splits the rest into components and takes each from the
 * shared glyph list or, failing that, from hex digits through ParseUppercaseHex; AppendUnit writes
 * the results. MacRomanGlyphCodes works apart from this, on two constant tables in which a name's
 * position gives its code, so their order must be kept.
 */
#include "engine/fonts/glyph_names.h"

#include <array>

#include "engine/fonts/character_encodings.h"

namespace Core {

namespace {

// Bits above the low 16 are dropped: 0x20AC is written as 20 AC, and 0x1F600 as F6 00.
void AppendUnit(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
    out.push_back(static_cast<char>(value & 0xFF));
}

// The Mac OS Roman character set by glyph name, codes 32 to 126 and 128 to 255 without 202.
constexpr std::array<const char*, 95> kAsciiNames{
    "space",       "exclam",
    "quotedbl",    "numbersign",
    "dollar",      "percent",
    "ampersand",   "quotesingle",
    "parenleft",   "parenright",
    "asterisk",    "plus",
    "comma",       "hyphen",
    "period",      "slash",
    "zero",        "one",
    "two",         "three",
    "four",        "five",
    "six",         "seven",
    "eight",       "nine",
    "colon",       "semicolon",
    "less",        "equal",
    "greater",     "question",
    "at",          "A",
    "B",           "C",
    "D",           "E",
    "F",           "G",
    "H",           "I",
    "J",           "K",
    "L",           "M",
    "N",           "O",
    "P",           "Q",
    "R",           "S",
    "T",           "U",
    "V",           "W",
    "X",           "Y",
    "Z",           "bracketleft",
    "backslash",   "bracketright",
    "asciicircum", "underscore",
    "grave",       "a",
    "b",           "c",
    "d",           "e",
    "f",           "g",
    "h",           "i",
    "j",           "k",
    "l",           "m",
    "n",           "o",
    "p",           "q",
    "r",           "s",
    "t",           "u",
    "v",           "w",
    "x",           "y",
    "z",           "braceleft",
    "bar",         "braceright",
    "asciitilde",
};

// Codes 128 to 255; null for 202, the no-break space, which has no entry.
constexpr std::array<const char*, 128> kHighNames{
    "Adieresis",
    "Aring",
    "Ccedilla",
    "Eacute",
    "Ntilde",
    "Odieresis",
    "Udieresis",
    "aacute",
    "agrave",
    "acircumflex",
    "adieresis",
    "atilde",
    "aring",
    "ccedilla",
    "eacute",
    "egrave",
    "ecircumflex",
    "edieresis",
    "iacute",
    "igrave",
    "icircumflex",
    "idieresis",
    "ntilde",
    "oacute",
    "ograve",
    "ocircumflex",
    "odieresis",
    "otilde",
    "uacute",
    "ugrave",
    "ucircumflex",
    "udieresis",
    "dagger",
    "degree",
    "cent",
    "sterling",
    "section",
    "bullet",
    "paragraph",
    "germandbls",
    "registered",
    "copyright",
    "trademark",
    "acute",
    "dieresis",
    "notequal",
    "AE",
    "Oslash",
    "infinity",
    "plusminus",
    "lessequal",
    "greaterequal",
    "yen",
    "mu",
    "partialdiff",
    "summation",
    "product",
    "pi",
    "integral",
    "ordfeminine",
    "ordmasculine",
    "Omega",
    "ae",
    "oslash",
    "questiondown",
    "exclamdown",
    "logicalnot",
    "radical",
    "florin",
    "approxequal",
    "Delta",
    "guillemotleft",
    "guillemotright",
    "ellipsis",
    nullptr,
    "Agrave",
    "Atilde",
    "Otilde",
    "OE",
    "oe",
    "endash",
    "emdash",
    "quotedblleft",
    "quotedblright",
    "quoteleft",
    "quoteright",
    "divide",
    "lozenge",
    "ydieresis",
    "Ydieresis",
    "fraction",
    "Euro",
    "guilsinglleft",
    "guilsinglright",
    "fi",
    "fl",
    "daggerdbl",
    "periodcentered",
    "quotesinglbase",
    "quotedblbase",
    "perthousand",
    "Acircumflex",
    "Ecircumflex",
    "Aacute",
    "Edieresis",
    "Egrave",
    "Iacute",
    "Icircumflex",
    "Idieresis",
    "Igrave",
    "Oacute",
    "Ocircumflex",
    "apple",
    "Ograve",
    "Uacute",
    "Ucircumflex",
    "Ugrave",
    "dotlessi",
    "circumflex",
    "tilde",
    "macron",
    "breve",
    "dotaccent",
    "ring",
    "cedilla",
    "hungarumlaut",
    "ogonek",
    "caron",
};

}  // namespace

bool ParseUppercaseHex(std::string_view text, uint32_t& value) {
    // Kept apart from value, so a bad character further on leaves the caller's variable as it was.
    uint32_t result = 0;
    for (const char c : text) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            return false;
        // Four bits per digit: "20AC" passes through 0x2, 0x20 and 0x20A to 0x20AC.
        result = (result << 4) | digit;
    }
    value = result;
    return true;
}

std::string GlyphNameToUnicode(std::string_view name) {
    // A name that begins with a dot, such as ".notdef", becomes empty here and yields no units.
    const size_t dot = name.find('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    const GlyphNameList& glyphList = CharacterEncodings::Instance()->GlyphList();
    std::string units;
    size_t start = 0;
    while (true) {
        // Without a further underscore the component runs to the end of the name. "f_i" gives "f"
        // and then "i", appended in that order.
        const size_t end = name.find('_', start);
        const std::string_view component = name.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A leading, trailing or doubled underscore makes an empty component, which adds nothing.
        if (!component.empty()) {
            // The list comes first, so a listed name that merely begins with "u" is not read as
            // hex digits.
            if (const auto listed = glyphList.find(component); listed != glyphList.end()) {
                AppendUnit(units, listed->second);
            } else if (component.starts_with("uni")) {
                // Tested before the plain "u" form, which would try "ni0041" as the digits of
                // "uni0041" and fail. Bad digits or a surrogate add no unit, and the "u" branch is
                // not tried afterwards.
                uint32_t value = 0;
                if (ParseUppercaseHex(component.substr(3), value) &&
                    (value < 0xD800 || value > 0xDFFF)) {
                    AppendUnit(units, value);
                }
            } else if (component.starts_with("u")) {
                uint32_t value = 0;
                // "u20AC" adds 20 AC. Bad digits add nothing, whereas an unlisted name without the
                // "u" adds a zero unit.
                if (ParseUppercaseHex(component.substr(1), value))
                    AppendUnit(units, value);
            } else {
                AppendUnit(units, 0);
            }
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return units;
}

const MacRomanCodeMap& MacRomanGlyphCodes() {
    // Built on the first call and kept from then on; the language makes this initialization
    // thread-safe.
    static const MacRomanCodeMap codes = [] {
        MacRomanCodeMap map;
        // "space" at index 0 gets 32, and "A" at index 33 gets 65.
        for (size_t i = 0; i < kAsciiNames.size(); ++i)
            map.emplace(kAsciiNames[i], static_cast<uint8_t>(32 + i));
        for (size_t i = 0; i < kHighNames.size(); ++i) {
            // The null at index 74 stands for code 202, and no std::string key may be built from
            // it. "Euro" at index 91 gets 219.
            if (kHighNames[i] != nullptr)
                map.emplace(kHighNames[i], static_cast<uint8_t>(128 + i));
        }
        return map;
    }();
    return codes;
}

}  // namespace Core
