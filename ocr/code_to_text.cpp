/*
 * Turns a 16-bit character code into the text that stands for it in a chosen output format.
 * code_to_text selects a converter by format number. The markup converters deal with special codes
 * and plain ranges first, then search small tables, and write a numeric form for whatever is left.
 * Fixed texts come back as pointers to constants, while built texts go into a shared ring of
 * buffers whose index moves on with every text built. The ring has no lock of its own, so calls
 * must be serialised, and a caller that keeps a result for longer must copy it.
 */
#include "ocr/code_to_text.h"

#include <cstdio>
#include <cstring>

#include "ocr/pixmap.h"

namespace Ocr {

namespace {

// The HTML 4 entity names of U+00A1 .. U+00FF.
constexpr const char* kHtmlLatin1[] = {
    "&iexcl;",  "&cent;",   "&pound;",  "&curren;", "&yen;",    "&brvbar;", "&sect;",   "&uml;",
    "&copy;",   "&ordf;",   "&laquo;",  "&not;",    "&shy;",    "&reg;",    "&macr;",   "&deg;",
    "&plusmn;", "&sup2;",   "&sup3;",   "&acute;",  "&micro;",  "&para;",   "&middot;", "&cedil;",
    "&sup1;",   "&ordm;",   "&raquo;",  "&frac14;", "&frac12;", "&frac34;", "&iquest;", "&Agrave;",
    "&Aacute;", "&Acirc;",  "&Atilde;", "&Auml;",   "&Aring;",  "&AElig;",  "&Ccedil;", "&Egrave;",
    "&Eacute;", "&Ecirc;",  "&Euml;",   "&Igrave;", "&Iacute;", "&Icirc;",  "&Iuml;",   "&ETH;",
    "&Ntilde;", "&Ograve;", "&Oacute;", "&Ocirc;",  "&Otilde;", "&Ouml;",   "&times;",  "&Oslash;",
    "&Ugrave;", "&Uacute;", "&Ucirc;",  "&Uuml;",   "&Yacute;", "&THORN;",  "&szlig;",  "&agrave;",
    "&aacute;", "&acirc;",  "&atilde;", "&auml;",   "&aring;",  "&aelig;",  "&ccedil;", "&egrave;",
    "&eacute;", "&ecirc;",  "&euml;",   "&igrave;", "&iacute;", "&icirc;",  "&iuml;",   "&eth;",
    "&ntilde;", "&ograve;", "&oacute;", "&ocirc;",  "&otilde;", "&ouml;",   "&divide;", "&oslash;",
    "&ugrave;", "&uacute;", "&ucirc;",  "&uuml;",   "&yacute;", "&thorn;",  "&yuml;"};

// Latin-1 letters with grave, acute, circumflex, tilde or diaeresis: the TeX accent and base.
struct AccentedLetter {
    uint16_t code;
    char accent;
    char base;
};
// Tex searches this table from the start, so the order of the rows doesn't matter. Letters whose
// TeX form is not a backslash, an accent and a base, such as 0xC5 or 0xE7, stand in kTexFixed
// instead.
constexpr AccentedLetter kTexAccents[] = {
    {0xC0, '`', 'A'},  {0xC1, '\'', 'A'}, {0xC2, '^', 'A'},  {0xC3, '~', 'A'},  {0xC4, '"', 'A'},
    {0xC8, '`', 'E'},  {0xC9, '\'', 'E'}, {0xCA, '^', 'E'},  {0xCB, '"', 'E'},  {0xCC, '`', 'I'},
    {0xCD, '\'', 'I'}, {0xCE, '^', 'I'},  {0xCF, '"', 'I'},  {0xD1, '~', 'N'},  {0xD2, '`', 'O'},
    {0xD3, '\'', 'O'}, {0xD4, '^', 'O'},  {0xD5, '~', 'O'},  {0xD6, '"', 'O'},  {0xD9, '`', 'U'},
    {0xDA, '\'', 'U'}, {0xDB, '^', 'U'},  {0xDC, '"', 'U'},  {0xDD, '\'', 'Y'}, {0xE0, '`', 'a'},
    {0xE1, '\'', 'a'}, {0xE2, '^', 'a'},  {0xE3, '~', 'a'},  {0xE4, '"', 'a'},  {0xE8, '`', 'e'},
    {0xE9, '\'', 'e'}, {0xEA, '^', 'e'},  {0xEB, '"', 'e'},  {0xEC, '`', 'i'},  {0xED, '\'', 'i'},
    {0xEE, '^', 'i'},  {0xEF, '"', 'i'},  {0xF1, '~', 'n'},  {0xF2, '`', 'o'},  {0xF3, '\'', 'o'},
    {0xF4, '^', 'o'},  {0xF5, '~', 'o'},  {0xF6, '"', 'o'},  {0xF9, '`', 'u'},  {0xFA, '\'', 'u'},
    {0xFB, '^', 'u'},  {0xFC, '"', 'u'},  {0xFD, '\'', 'y'}, {0xFF, '"', 'y'},
};

// One row of a lookup table. The text is a string literal, so Find can hand it out for good
// without using up a rotating buffer.
struct Fixed {
    uint16_t code;
    const char* text;
};

// TeX forms of the Latin-1 signs, the caron letters and the punctuation.
constexpr Fixed kTexFixed[] = {
    {0x00A1, "!'"},
    {0x00A2, "\\textcent"},
    {0x00A3, "\\pounds"},
    {0x00A4, "\\textcurrency"},
    {0x00A5, "\\textyen"},
    {0x00A6, "\\textbrokenbar"},
    {0x00A7, "\\S"},
    {0x00A8, "\""},
    {0x00A9, "\\copyright"},
    {0x00AA, "$^{\\underbar{a}}$"},
    {0x00AB, "\\flqq{}"},
    {0x00AC, "$\\lnot$"},
    {0x00AD, "\\-"},
    {0x00AE, "\\textregistered"},
    {0x00AF, "\\textasciimacron"},
    {0x00B0, "$^{o}$"},
    {0x00B1, "$\\pm$"},
    {0x00B2, "$^{2}$"},
    {0x00B3, "$^{3}$"},
    {0x00B4, "\\( \\prime \\)"},
    {0x00B5, "$\\mu$"},
    {0x00B6, "\\P"},
    {0x00B7, "$\\cdot$"},
    {0x00B8, "\\,"},
    {0x00B9, "$^{1}$"},
    {0x00BA, "$^{\\underbar{o}}$"},
    {0x00BB, "\\frqq{}"},
    {0x00BC, "\\( 1\\over 4 \\)"},
    {0x00BD, "\\( 1\\over 2 \\)"},
    {0x00BE, "\\( 3\\over 4 \\)"},
    {0x00BF, "?'"},
    {0x00C5, "\\AA"},
    {0x00C6, "\\AE"},
    {0x00C7, "\\C"},
    {0x00D7, "$\\times$"},
    {0x00D8, "\\O"},
    {0x00DF, "\\ss"},
    {0x00E5, "\\aa"},
    {0x00E6, "\\ae"},
    {0x00E7, "\\c"},
    {0x00F7, "$\\div$"},
    {0x00F8, "\\o"},
    {0x010C, "\\v{C}"},
    {0x010D, "\\v{c}"},
    {0x011A, "\\v{E}"},
    {0x011B, "\\v{e}"},
    {0x0160, "\\v{S}"},
    {0x0161, "\\v{s}"},
    {0x017D, "\\v{Z}"},
    {0x017E, "\\v{z}"},
    {0x2010, "-"},
    {0x2012, "--"},
    {0x2013, "--"},
    {0x2014, "---"},
    {0x2018, "`"},
    {0x2019, "'"},
    {0x201A, "\\glq{}"},
    {0x201C, "``"},
    {0x201D, "''"},
    {0x201E, "\\glqq{}"},
    {0x2020, "\\dag"},
    {0x2021, "\\ddag"},
    {0x2022, "$\\bullet$"},
    {0x2023, "$\\blacktriangleright$"},
    {0x2026, "\\ldots"},
    {0x2027, "\\-"},
    {0x2039, "\\flq{}"},
    {0x203A, "\\frq{}"},
    {0x20AC, "\\euro"},
    {0xE001, "(PICTURE)"},
};

// Greek from U+0391: the Latin letter for capitals that look Latin, else the TeX name; null for
// the unassigned U+03A2.
constexpr const char* kTexGreekCapitals[] = {
    "A",       "B",        "\\Gamma",   "\\Delta", "E",     "Z",     "H",       "\\Theta", "I",
    "K",       "\\Lambda", "M",         "N",       "\\Xi",  "O",     "\\Pi",    "P",       nullptr,
    "\\Sigma", "T",        "\\Upsilon", "\\Phi",   "\\Chi", "\\Psi", "\\Omega",
};
// Greek from U+03B1 to U+03C9.
constexpr const char* kTexGreekSmall[] = {
    "alpha", "beta",   "gamma",   "delta",  "epsilon", "zeta",    "eta",   "theta", "iota",
    "kappa", "lambda", "mu",      "nu",     "xi",      "omicron", "pi",    "rho",   "varsigma",
    "sigma", "tau",    "upsilon", "varphi", "chi",     "psi",     "omega",
};

// Consulted just for codes above 0xFF, since Latin1 returns the lower ones as a single byte before
// it gets here.
constexpr Fixed kLatin1Fixed[] = {
    {0x2010, "-"}, {0x2012, "--"}, {0x2013, "--"},  {0x2014, "---"}, {0x2018, "`"},  {0x2019, "'"},
    {0x201A, ","}, {0x201B, "~"},  {0x201C, "``"},  {0x201D, "''"},  {0x201E, ",,"}, {0x201F, "~"},
    {0x2020, "+"}, {0x2021, "*"},  {0x2023, "*"},   {0x2026, "..."}, {0x2027, "-"},  {0x2030, "%%"},
    {0x2039, "<"}, {0x203A, ">"},  {0x20AC, "EUR"}, {0xE000, "_"},   {0xE001, "_"},
};

// Shared by Tex and Latin1, which spell a ligature out as letters. The other formats don't search
// it: HTML and XML, for example, write a numeric reference.
constexpr Fixed kLigatures[] = {
    {0xFB00, "ff"},  {0xFB01, "fi"}, {0xFB02, "fl"}, {0xFB03, "ffi"},
    {0xFB04, "ffl"}, {0xFB05, "st"}, {0xFB06, "st"},
};

// Names for codes above 0xFF only; 0xA1 to 0xFF are indexed directly in kHtmlLatin1. A code
// missing here still gets a decimal reference from Html.
constexpr Fixed kHtmlFixed[] = {
    {0x0102, "&Abreve;"}, {0x0103, "&abreve;"},       {0x010C, "&Ccaron;"}, {0x010D, "&ccaron;"},
    {0x011A, "&Ecaron;"}, {0x011B, "&ecaron;"},       {0x0160, "&Scaron;"}, {0x0161, "&scaron;"},
    {0x017D, "&Zcaron;"}, {0x017E, "&zcaron;"},       {0x01CE, "&acaron;"}, {0x20AC, "&euro;"},
    {0xE000, "_"},        {0xE001, "<!--PICTURE-->"},
};

// Linear search in which the first match wins. The array size is deduced from the argument, so a
// table can grow without a separate count.
template <size_t N>
const char* Find(const Fixed (&table)[N], uint16_t code) {
    for (const Fixed& entry : table) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    // Null means no entry, and the callers use it to go on to their next table or fallback.
    return nullptr;
}

// Eight rotating result buffers: a result stays valid for the next seven calls.
constexpr int kBuffers = 8;
// Room for the longest text built here: "\( \varsigma \)" takes 15 characters and "\symbol{65535}"
// 14, each plus the terminator. A longer format needs this checked again, because snprintf would
// cut the text short without notice.
constexpr size_t kBufferSize = 32;
char g_buffers[kBuffers][kBufferSize];
// Index of the buffer to hand out next, kept in 0..7 by the modulo in NextBuffer. Every format
// shares it, so a call for one format also ages the results of the others.
int g_next_buffer = 0;

char* NextBuffer() {
    char* buffer = g_buffers[g_next_buffer];
    g_next_buffer = (g_next_buffer + 1) % kBuffers;
    // The buffer may still hold an older text. Clearing three bytes terminates results of one or
    // two bytes, so their writers add no terminator; a writer that fills three bytes must set
    // buffer[3] itself.
    buffer[0] = buffer[1] = buffer[2] = 0;
    return buffer;
}

// Keeps only the low byte, so callers must pass a code of at most 0xFF. In Latin-1, 0xE9 becomes
// the one byte E9.
const char* Single(uint16_t code) {
    char* buffer = NextBuffer();
    buffer[0] = static_cast<char>(code);
    return buffer;
}

// The arguments go through C varargs, so their types must match the format; callers cast the code
// to unsigned for %u and %x.
template <typename... Args>
const char* Printed(const char* format, Args... args) {
    char* buffer = NextBuffer();
    std::snprintf(buffer, kBufferSize, format, args...);
    return buffer;
}

// The XML entities among 34..62; the other codes of that range stand for themselves.
const char* XmlPunctuation(uint16_t code) {
    switch (code) {
        case '"':
            return "&quot;";
        case '&':
            return "&amp;";
        case '\'':
            return "&apos;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        default:
            return Single(code);
    }
}

// Codes that TeX output replaces by a tie, "~". Tex asks this before it searches its tables, so a
// code listed here would hide a table entry for the same code.
bool TexTie(uint16_t code) {
    return code == 0x00A0 || code == 0x00D0 || code == 0x00DE || code == 0x00F0 || code == 0x00FE ||
           (code >= 0x03AA && code <= 0x03B0) || (code >= 0x03CA && code <= 0x03CE) ||
           code == 0x03D0 || (code >= 0x03D2 && code <= 0x03D4) || code == 0x2011 ||
           code == 0x2015 || code == 0x201B || code == 0x201F || code == 0x2030;
}

const char* Tex(uint16_t code) {
    if (code == 0) {
        return "";
    }
    if ((code >= 32 && code <= 34) || (code >= 39 && code <= 91) || code == 93 ||
        (code >= 96 && code <= 122) || code == 124) {
        return Single(code);
    }
    switch (code) {
        case 35:
            return "\\#";
        case 36:
            return "\\$";
        case 37:
            return "\\%";
        case 38:
            return "\\&";
        case 92:
            return "$\\backslash$";
        case 94:
            return "\\^{}";
        case 95:
        case kUnknown:
            return "\\_";
        case 123:
            return "\\{";
        case 125:
            return "\\}";
        case 126:
            return "\\~{}";
        default:
            break;
    }
    if (TexTie(code)) {
        return "~";
    }
    if (const char* text = Find(kTexFixed, code)) {
        return text;
    }
    // For 0xE9 the row gives an acute accent and e, and the result is \'e. Three characters are
    // written, hence the explicit terminator in the fourth byte.
    for (const AccentedLetter& letter : kTexAccents) {
        if (letter.code == code) {
            char* buffer = NextBuffer();
            buffer[0] = '\\';
            buffer[1] = letter.accent;
            buffer[2] = letter.base;
            buffer[3] = 0;
            return buffer;
        }
    }
    // The offset runs from 0 to 24 over the 25 entries. U+03A2 is offset 17, the null entry, so it
    // fails the test and ends as \symbol{930}.
    if (code >= 0x0391 && code <= 0x03A9 && kTexGreekCapitals[code - 0x0391] != nullptr) {
        const char* name = kTexGreekCapitals[code - 0x0391];
        // A leading backslash marks a command that needs math mode, so U+0393 becomes \( \Gamma
        // \). Capitals that are plain Latin letters are returned as the constant itself.
        return name[0] == '\\' ? Printed("\\( %s \\)", name) : name;
    }
    // This table holds names without the backslash, which the format adds: U+03C2 is offset 17 and
    // gives \( \varsigma \).
    if (code >= 0x03B1 && code <= 0x03C9) {
        return Printed("\\( \\%s \\)", kTexGreekSmall[code - 0x03B1]);
    }
    // Variant letters beyond the range of the small table. Their neighbours U+03D0 and U+03D2 to
    // U+03D4 have already left as ties.
    switch (code) {
        case 0x03D1:
            return "\\( \\vartheta \\)";
        case 0x03D5:
            return "\\( \\phi \\)";
        case 0x03D6:
            return "\\( \\varpi \\)";
        default:
            break;
    }
    if (const char* text = Find(kLigatures, code)) {
        return text;
    }
    return Printed("\\symbol{%u}", static_cast<unsigned>(code));
}

// Codes up to 0xFF, control codes included, pass through as one raw byte. Above that the tables
// are tried, and a code in neither is spelled in hex: 0x2022 gives \code(2022).
const char* Latin1(uint16_t code) {
    if (code == 0) {
        return "";
    }
    if (code <= 0xFF) {
        return Single(code);
    }
    if (const char* text = Find(kLatin1Fixed, code)) {
        return text;
    }
    if (const char* text = Find(kLigatures, code)) {
        return text;
    }
    return Printed("\\code(%04x)", static_cast<unsigned>(code));
}

// Codes that no branch claims, such as a tab or 0x80 to 0x9F, reach the decimal reference at the
// end; a tab gives &#9;.
const char* Html(uint16_t code) {
    if (code == 0) {
        return "";
    }
    if (code == 10 || code == 12 || code == 13) {
        return "<br />";
    }
    if (code == 32 || code == 33 || (code >= 63 && code <= 126)) {
        return Single(code);
    }
    if (code >= 34 && code <= 62) {
        return XmlPunctuation(code);
    }
    if (code == 0x00A0) {
        return "<nobr />";
    }
    if (code >= 0x00A1 && code <= 0x00FF) {
        // The range check keeps the offset within 0..94, matching the 95 names; 0xFF takes the
        // last one, &yuml;.
        return kHtmlLatin1[code - 0x00A1];
    }
    if (const char* text = Find(kHtmlFixed, code)) {
        return text;
    }
    return Printed("&#%u;", static_cast<unsigned>(code));
}

// Agrees with Html up to 0xA0, apart from the hex fallback. XML predefines just five entities, so
// names like &eacute; can't be used and 0xE9 is written &#x0e9;, padded to three digits.
const char* Xml(uint16_t code) {
    if (code == 0) {
        return "";
    }
    if (code == 10 || code == 12 || code == 13) {
        return "<br />";
    }
    if (code == 32 || code == 33 || (code >= 63 && code <= 126)) {
        return Single(code);
    }
    if (code >= 34 && code <= 62) {
        return XmlPunctuation(code);
    }
    switch (code) {
        case 0x00A0:
            return "<nobr />";
        case kUnknown:
            return "_";
        case kPicture:
            return "(PICTURE)";
        default:
            return Printed("&#x%03x;", static_cast<unsigned>(code));
    }
}

const char* Utf8(uint16_t code) {
    // Both codes lie in the private use area and would otherwise be encoded as three bytes, so
    // they are caught first.
    if (code == kUnknown || code == kPicture) {
        return "_";
    }
    // A lone surrogate is no UTF-8: it stands as the replacement character.
    if (code >= 0xD800 && code <= 0xDFFF) {
        code = 0xFFFD;
    }
    char* buffer = NextBuffer();
    // A 16-bit code needs at most three bytes. 0x07FF is the last to fit in two, DF BF; 0x4E00
    // splits into 4, 0x38 and 0, giving E4 B8 80.
    if (code < 0x80) {
        buffer[0] = static_cast<char>(code);
    } else if (code < 0x800) {
        buffer[0] = static_cast<char>(0xC0 | (code >> 6));
        buffer[1] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        buffer[0] = static_cast<char>(0xE0 | (code >> 12));
        buffer[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        buffer[2] = static_cast<char>(0x80 | (code & 0x3F));
        buffer[3] = 0;
    }
    return buffer;
}

// Unlike most of the other formats, code 0 is not empty here but "(0x00)". A line feed passes
// unchanged; other control codes below 32 are shown in hex.
const char* Ascii(uint16_t code) {
    if (code == 10 || (code >= 32 && code <= 127)) {
        return Single(code);
    }
    if (code <= 255) {
        return Printed("(0x%02x)", static_cast<unsigned>(code));
    }
    if (code == kUnknown || code == kPicture) {
        return "(?)";
    }
    return Printed("(0x%04x)", static_cast<unsigned>(code));
}

}  // namespace

// The labels repeat the values of the header's format enum, so the two must change together.
// Format 4 writes even plain letters as references, 'A' as &#65;, and the default serves both 5
// and any unknown number.
const char* code_to_text(uint16_t code, int32_t format) {
    switch (format) {
        case 0:
            return Latin1(code);
        case 1:
            return Tex(code);
        case 2:
            return Html(code);
        case 3:
            return Xml(code);
        case 4:
            return Printed("&#%u;", static_cast<unsigned>(code));
        case 6:
            return Ascii(code);
        default:
            return Utf8(code);
    }
}

}  // namespace Ocr
