/*
 * Fills a glyph name list from two constant tables. The first holds complete names with one sign
 * each; the second holds base names, which AddTexGlyphNames enters plain and again with each size
 * suffix. Some names stand in both tables with different values, so the first table has to be
 * entered before the second. The tables are fixed at compile time, and the only thing changed is
 * the caller's list.
 */
#include "engine/fonts/tex_glyph_names.h"

#include <array>
#include <string>

namespace Core {

namespace {

// One name and the single 16-bit unit it stands for. A sign above 0xFFFF does not fit this type
// and would need a wider field here. The names are string literals, so the pointers stay valid for
// the whole run.
struct NamedUnit {
    const char* name;
    uint16_t unicode;
};

// Math italic, symbol and text names of the TeX fonts.
constexpr NamedUnit kTexNames[] = {
    // Brackets, bars and delimiters.
    {"angbracketleft", 0x27E8},
    {"angbracketright", 0x27E9},
    {"bardbl", 0x2016},
    {"floorleft", 0x230A},
    {"floorright", 0x230B},
    {"ceilingleft", 0x2308},
    {"ceilingright", 0x2309},
    {"arrowbothv", 0x2195},
    {"arrowdblbothv", 0x21D5},
    // Binary operators.
    {"asteriskmath", 0x2217},
    {"diamondmath", 0x22C4},
    {"minusplus", 0x2213},
    {"circleplus", 0x2295},
    {"circleminus", 0x2296},
    {"circlemultiply", 0x2297},
    {"circledivide", 0x2298},
    {"circledot", 0x2299},
    {"circlecopyrt", 0x25EF},
    {"openbullet", 0x25E6},
    {"unionmulti", 0x228E},
    {"unionsq", 0x2294},
    {"intersectionsq", 0x2293},
    {"wreathproduct", 0x2240},
    {"star", 0x22C6},
    {"triangleleft", 0x25C1},
    {"triangleright", 0x25B7},
    {"triangleinv", 0x25BD},
    {"coproduct", 0x2210},
    // Relations.
    {"equivasymptotic", 0x224D},
    {"reflexsubset", 0x2286},
    {"reflexsuperset", 0x2287},
    {"precedesequal", 0x2AAF},
    {"followsequal", 0x2AB0},
    {"similarequal", 0x2243},
    {"lessmuch", 0x226A},
    {"greatermuch", 0x226B},
    {"precedes", 0x227A},
    {"follows", 0x227B},
    {"subsetsqequal", 0x2291},
    {"supersetsqequal", 0x2292},
    {"turnstileleft", 0x22A2},
    {"turnstileright", 0x22A3},
    {"latticetop", 0x22A4},
    {"owner", 0x220B},
    {"negationslash", 0x0338},
    {"lscript", 0x2113},
    {"slurbelow", 0x2323},
    {"slurabove", 0x2322},
    {"frown", 0x2322},
    {"smile", 0x2323},
    // Arrows.
    {"arrownortheast", 0x2197},
    {"arrowsoutheast", 0x2198},
    {"arrownorthwest", 0x2196},
    {"arrowsouthwest", 0x2199},
    {"mapsto", 0x21A6},
    {"harpoonleftup", 0x21BC},
    {"harpoonleftdown", 0x21BD},
    {"harpoonrightup", 0x21C0},
    {"harpoonrightdown", 0x21C1},
    {"arrowhookleft", 0x21A9},
    {"arrowhookright", 0x21AA},
    {"tie", 0x2040},
    // Letters and symbols.
    {"epsilon1", 0x03F5},
    {"theta1", 0x03D1},
    {"pi1", 0x03D6},
    {"rho1", 0x03F1},
    {"sigma1", 0x03C2},
    {"phi1", 0x03D5},
    {"dotlessj", 0x0237},
    {"Rfractur", 0x211C},
    {"Ifractur", 0x2111},
    {"weierstrass", 0x2118},
    {"vector", 0x20D7},
    {"flat", 0x266D},
    {"natural", 0x266E},
    {"sharp", 0x266F},
    {"visiblespace", 0x2423},
    {"suppress", 0x0337},
    {"ringfitted", 0x00B0},
    {"perthousandzero", 0x2030},
    {"compwordmark", 0x200C},
    {"cwm", 0x200C},
    {"quotesinglbase", 0x201A},
    {"dotlessi", 0x0131},
    {"Ng", 0x014A},
    {"ng", 0x014B},
    {"Dcroat", 0x0110},
    {"dcroat", 0x0111},
    {"Eng", 0x014A},
    {"eng", 0x014B},
    {"hyphenchar", 0x002D},
    // The Czech and Slovak fonts' closing double quote, shaped as the English opening one.
    {"csquotedblright", 0x201C},
    {"sfthyphen", 0x00AD},
    {"club", 0x2663},
    {"heart", 0x2661},
    {"spade", 0x2660},
    {"diamond", 0x2662},
    // The solid and open shapes of the AMS symbol font (a slide's list bullet is its solid
    // right triangle), which a document without a /ToUnicode map names only so.
    {"trianglerightsld", 0x25B6},
    {"triangleleftsld", 0x25C0},
    {"triangledownsld", 0x25BC},
    {"trianglesolid", 0x25B2},
    {"triangle", 0x25B3},
    {"square", 0x25A1},
    {"squaresolid", 0x25A0},
    {"squaresmallsolid", 0x25AA},
    {"diamondsolid", 0x25C6},
    {"check", 0x2713},
    {"therefore", 0x2234},
    {"because", 0x2235},
};

// Signs of the extension fonts and the suffixes of their sizes.
constexpr NamedUnit kSizedBases[] = {
    {"parenleft", 0x0028},      {"parenright", 0x0029},
    {"bracketleft", 0x005B},    {"bracketright", 0x005D},
    {"floorleft", 0x230A},      {"floorright", 0x230B},
    {"ceilingleft", 0x2308},    {"ceilingright", 0x2309},
    {"braceleft", 0x007B},      {"braceright", 0x007D},
    {"angbracketleft", 0x27E8}, {"angbracketright", 0x27E9},
    {"slash", 0x002F},          {"backslash", 0x005C},
    {"radical", 0x221A},        {"bar", 0x007C},
    {"bardbl", 0x2016},         {"summation", 0x2211},
    {"product", 0x220F},        {"coproduct", 0x2210},
    {"integral", 0x222B},       {"contintegral", 0x222E},
    {"union", 0x22C3},          {"intersection", 0x22C2},
    {"unionmulti", 0x2A04},     {"unionsq", 0x2A06},
    {"logicaland", 0x22C0},     {"logicalor", 0x22C1},
    {"circledot", 0x2A00},      {"circleplus", 0x2A01},
    {"circlemultiply", 0x2A02}, {"hatwide", 0x0302},
    {"tildewide", 0x0303},      {"hatwider", 0x0302},
    {"tildewider", 0x0303},     {"hatwidest", 0x0302},
    {"tildewidest", 0x0303},
};

// Appended directly to a base name, with no separator. Case carries meaning: "big" and "Big" form
// two different names, though both lead to the same sign.
constexpr std::array<const char*, 6> kSizeSuffixes = {"big",  "Big",  "bigg",
                                                      "Bigg", "text", "display"};

}  // namespace

// Works through emplace, which leaves a name alone once it is present. Precedence therefore runs
// from the entries the caller brought, to the table of full names, to the sized bases. A caller
// that wants its own value for a name must enter it before this call, and a second call on the
// same list changes nothing.
void AddTexGlyphNames(GlyphNameMap& list) {
    // Must run before the loop over the bases. "circleplus" gets the binary operator 0x2295 here;
    // were the bases entered first, it would get the large operator 0x2A01. The same holds for
    // circledot, circlemultiply, unionmulti and unionsq.
    for (const NamedUnit& entry : kTexNames)
        list.emplace(entry.name, entry.unicode);
    // Each base gives up to seven names, its own and six sized ones, all with the base's value:
    // "summation", "summationtext" and "summationdisplay" all read as 0x2211.
    for (const NamedUnit& base : kSizedBases) {
        // Has an effect only for names not yet in the list, such as "parenleft" when the caller
        // did not bring it. For "circleplus" the earlier 0x2295 stays, while "circleplustext"
        // below gets 0x2A01.
        list.emplace(base.name, base.unicode);
        // Every base takes every suffix, whether or not a font has that size, so a new base needs
        // only one row in the table.
        for (const char* suffix : kSizeSuffixes)
            list.emplace(std::string(base.name) + suffix, base.unicode);
    }
}

}  // namespace Core
