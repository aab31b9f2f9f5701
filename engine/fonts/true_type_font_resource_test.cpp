/*
 * Loads TrueType fonts from small dictionaries written as text and checks which program, glyphs,
 * names, widths and style come out. The programs are built per test from a specification, so the
 * expected glyph numbers stand next to the charmaps that produce them. Each embedded program is
 * stored in the fixture's file as object 9, and the dictionary points at it by that number, so the
 * object must be stored before the font is loaded. The tests go through the descriptor-less path,
 * symbolic and nonsymbolic encodings, and the choice between embedded, installed and standard
 * programs.
 */
#include "engine/fonts/true_type_font_resource.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/fonts/free_type.h"
#include "engine/fonts/standard_fonts.h"
#include "engine/fonts/system_font_list.h"
#include "engine/fonts/test_font_loading.h"
#include "engine/fonts/test_true_type_builder.h"

namespace Core {
namespace {

using Testing::TrueTypeBuilder;
using Testing::TrueTypeCharmap;
using Testing::TrueTypeSpec;

// Embedded puts its program under the fixed number 9 each time it is called, so the dictionary it
// returns belongs to the latest program and is loaded before the next one is built.
class TrueTypeFontTest : public Testing::FontLoadingTest<TrueTypeFontResource> {
protected:
    // An embedded program as object 9 and a font over it.
    std::string Embedded(const TrueTypeSpec& spec, int flags, const std::string& extra = "") {
        context_.file.Put(9, std::make_unique<PDFObjectStream>(TrueTypeBuilder::Build(spec)));
        return "<< /Subtype /TrueType /BaseFont /Test /FirstChar 0 /LastChar 0 /Widths [500] " +
               extra + " /FontDescriptor << /FontName /Test /Flags " + std::to_string(flags) +
               " /FontFile2 9 0 R >> >>";
    }
    // The advance of the glyph a code draws, which tells the builder's glyphs apart.
    static float AdvanceOf(TrueTypeFontResource& font, char code) {
        // Advances come in thousandths of the em here, while GetWidth answers in ems: 722 against
        // 0.722.
        return font.GetGlyphSource()->GlyphAdvance(
            static_cast<uint32_t>(font.GetGlyphIndex(std::string(1, code))));
    }
};

// Indexes run in fours by family, plus 1 for bold and 2 for italic: CourierNew,BoldItalic is 8 + 3
// = 11 and Courier-Oblique is 8 + 2 = 10. The answer 14 means not found. Matching is exact, so a
// different case, a trailing space or a PostScript-style name such as Arial-BoldMT misses.
// ZapfDingbats misses as well, although Symbol is known.
TEST(TrueTypeStandardNames, ExactNamesOnly) {
    const std::pair<const char*, int32_t> cases[] = {
        {"Times", 0},
        {"TimesNewRoman", 0},
        {"TimesNewRoman,Bold", 1},
        {"TimesNewRoman,Italic", 2},
        {"TimesNewRoman,BoldItalic", 3},
        {"Arial", 4},
        {"Arial,Bold", 5},
        {"Arial,Italic", 6},
        {"Arial,BoldItalic", 7},
        {"Helvetica-BoldOblique", 7},
        {"CourierNew", 8},
        {"CourierNew,BoldItalic", 11},
        {"Courier-Oblique", 10},
        {"Symbol", 12},
        {"ZapfDingbats", 14},
        {"Times New Roman", 14},
        {"Arial-BoldMT", 14},
        {"arial", 14},
        {"Arial ", 14},
        {"", 14},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(FindTrueTypeStandardFont(name), index) << name;
}

TEST_F(TrueTypeFontTest, WithoutDescriptorTheStandardFaceOfTheName) {
    auto courier = Load("<< /Subtype /TrueType /BaseFont /CourierNew >>");
    ASSERT_NE(courier->GetGlyphSource(), nullptr);
    EXPECT_EQ(courier->GetDescription()->program.kind, kFontProgramTrueType);
    EXPECT_EQ(courier->GetDescription()->fontName, "Courier");
    // The description is only marked TrueType; its bytes are still the standard face's own, so the
    // face that opens reports the Type 1 or CFF kind.
    EXPECT_EQ(courier->GetGlyphSource()->FaceKind(), kFaceKindType1OrCff);
    // The memory open succeeds, so LoadGlyphProgram returns before it would set the source to the
    // standard substitute.
    EXPECT_EQ(courier->GetProgramSource(), kProgramSourceOwn);
    EXPECT_FLOAT_EQ(courier->GetWidth("A"), 0.6f);
    EXPECT_FLOAT_EQ(courier->GetWidth(std::string(1, '\x01')), 0.6f) << "Courier's missing width";
    EXPECT_NE(courier->GetGlyphIndex("A"), 0);
    EXPECT_EQ(courier->GetName().kind, kFamilyKindTrueType);

    // The dictionary's own /Widths over those of Helvetica-Oblique; without them, the face's.
    auto italic = Load(
        "<< /Subtype /TrueType /BaseFont /Arial,Italic /FirstChar 65 /LastChar 65 /Widths [1] >>");
    // A width of 1 in the dictionary is 1/1000 of an em.
    EXPECT_FLOAT_EQ(italic->GetWidth("A"), 0.001f);
    // The code of i is 105, outside the range 65 to 65. The dictionary's table replaces the face's
    // as a whole, so the face's 0.222 must not show through.
    EXPECT_FLOAT_EQ(italic->GetWidth("i"), 0.0f);
    auto plain = Load("<< /Subtype /TrueType /BaseFont /Arial,Italic >>");
    EXPECT_FLOAT_EQ(plain->GetWidth("A"), 0.667f);
    EXPECT_FLOAT_EQ(plain->GetWidth("i"), 0.222f);
    EXPECT_EQ(italic->GetStyle(), kStyleItalic);

    EXPECT_EQ(LoadError("<< /Subtype /TrueType /BaseFont /ZapfDingbats >>"), "Not standard font.");
    EXPECT_EQ(LoadError("<< /Subtype /TrueType /BaseFont /Arial-BoldMT >>"), "Not standard font.");
    // Only the failure matters for a font without /BaseFont; the message is left open.
    EXPECT_NE(LoadError("<< /Subtype /TrueType >>"), "loaded");
}

// Flags 4 marks the font symbolic, so codes go straight to the program's charmap without passing
// through names. The charmap holds its codes in the 0xF000 range, and the low byte answers: 0x41
// finds 0xF041 and so glyph 2.
TEST_F(TrueTypeFontTest, SymbolCharmapAnswersLowBytes) {
    TrueTypeSpec spec;
    spec.charmaps = {{3, 0, {{0xF020, 1}, {0xF041, 2}, {0xF061, 3}}}};
    auto font = Load(Embedded(spec, 4));
    EXPECT_EQ(font->GetGlyphIndex("A"), 2);
    EXPECT_EQ(font->GetGlyphIndex("a"), 3);
    EXPECT_EQ(font->GetGlyphIndex(" "), 1);
    // Z is 0x5A and has no entry at 0xF05A; the lowest entry is 0xF020, which holds glyph 1.
    EXPECT_EQ(font->GetGlyphIndex("Z"), 1) << "a code without a glyph takes the lowest code's";
    // The names come from StandardEncoding, independently of the glyphs.
    EXPECT_EQ(font->GetEncoding()->encodingMap.at(0x41), "A");
    EXPECT_EQ(font->UnicodeOf("A"), u'A');

    // The dictionary's /Differences name the codes; the glyphs stay the program's.
    auto differences = Load(Embedded(spec, 4, "/Encoding << /Differences [65 /alpha] >>"));
    // The charmap still decides the glyph: if the name alpha were looked up instead, code 65 would
    // not reach glyph 2.
    EXPECT_EQ(differences->GetGlyphIndex("A"), 2);
    EXPECT_EQ(differences->GetEncoding()->encodingMap.at(0x41), "alpha");
}

// With no (3,0) charmap, the (1,0) one serves a symbolic font, and its codes are the font's codes
// unchanged.
TEST_F(TrueTypeFontTest, MacintoshCharmapOfASymbolFont) {
    TrueTypeSpec spec;
    spec.charmaps = {{1, 0, {{0x41, 3}, {0x42, 1}}}};
    auto font = Load(Embedded(spec, 4));
    EXPECT_EQ(font->GetGlyphIndex("A"), 3);
    EXPECT_EQ(font->GetGlyphIndex("B"), 1);
}

// The same program loads or fails depending on /Encoding. DefaultEncoding catches the error for
// the unusable charmaps and goes on by name, whereas LoadEncoding lets it reach the caller.
TEST_F(TrueTypeFontTest, SymbolFontWithoutSymbolOrMacintoshCharmap) {
    TrueTypeSpec spec;
    spec.charmaps = {{3, 1, {{0x41, 2}}}};
    // Without /Encoding it falls back to names through StandardEncoding.
    auto font = Load(Embedded(spec, 4));
    // Code 0x41 is named A by StandardEncoding, A is U+0041, and the (3,1) charmap gives glyph 2.
    EXPECT_EQ(font->GetGlyphIndex("A"), 2);
    EXPECT_EQ(LoadError(Embedded(spec, 4, "/Encoding << /Differences [65 /B] >>")),
              "Wrong font build-in encoding");
}

TEST_F(TrueTypeFontTest, NamesThroughTheUnicodeCharmap) {
    TrueTypeSpec spec;
    // The charmaps reach glyph 5, and numbering starts at 0, so six glyphs are needed.
    spec.glyphCount = 6;
    // U+0000 has a glyph of its own so that a name without a known value can be told from a lookup
    // that merely misses and gives 0.
    spec.charmaps = {{3, 1, {{0x0000, 4}, {0x0041, 1}, {0x20AC, 2}, {0x00E9, 3}, {0x2022, 5}}},
                     {3, 0, {{0xF041, 5}}}};
    // Flags 32 marks the font nonsymbolic, so glyphs are found by name. The differences start at
    // 66 and name the codes B to H in turn, which puts .notdef at D (0x44) and uniD800 at H
    // (0x48).
    auto font = Load(Embedded(spec, 32,
                              "/Encoding << /Differences [66 /uni20AC /xyz /.notdef /eacute "
                              "/bullet /u0041 /uniD800] >>"));
    const TrueTypeEncoding& encoding = *font->GetEncoding();
    // The two charmaps disagree on purpose: the (3,0) one would give glyph 5 for the same letter.
    EXPECT_EQ(font->GetGlyphIndex("A"), 1) << "the (3,1) charmap, not the (3,0) one";
    EXPECT_EQ(font->GetGlyphIndex("B"), 2) << "uni20AC";
    EXPECT_EQ(font->GetGlyphIndex("C"), 4) << "xyz is U+0000";
    EXPECT_EQ(encoding.glyphMap.count(0x44), 0u) << ".notdef";
    EXPECT_EQ(encoding.encodingMap.count(0x44), 0u) << "its name goes too";
    EXPECT_EQ(font->GetGlyphIndex("E"), 3);
    EXPECT_EQ(font->GetGlyphIndex("F"), 5);
    EXPECT_EQ(font->GetGlyphIndex("G"), 1) << "u0041";
    // D800 is a surrogate and no character by itself, so the code gets no entry at all, unlike xyz
    // above.
    EXPECT_EQ(encoding.glyphMap.count(0x48), 0u) << "uniD800 gives no value";
    // Names the charmap lacks still store glyph 0.
    EXPECT_EQ(encoding.glyphMap.at(0x61), 0u);
    // The name stays although the glyph is 0, so the text can still be read from the code.
    EXPECT_EQ(encoding.encodingMap.at(0x61), "a");
}

// A nonsymbolic font with only a (1,0) charmap goes from name to Mac Roman code to glyph. Code 128
// is named Euro, Mac Roman has Euro at 219, and the charmap gives glyph 2; apple goes through 240
// to glyph 3.
TEST_F(TrueTypeFontTest, NamesThroughTheMacintoshCharmap) {
    TrueTypeSpec spec;
    spec.charmaps = {{1, 0, {{0x41, 1}, {219, 2}, {240, 3}}}};
    auto font =
        Load(Embedded(spec, 32, "/Encoding << /Differences [128 /Euro /apple /uni0041] >>"));
    EXPECT_EQ(font->GetGlyphIndex("A"), 1);
    EXPECT_EQ(font->GetGlyphIndex("\x80"), 2);
    EXPECT_EQ(font->GetGlyphIndex("\x81"), 3);
    // The uniXXXX form carries a Unicode value, which this route does not use: the code stays
    // unmapped even though the charmap holds 0x41.
    EXPECT_EQ(font->GetEncoding()->glyphMap.count(0x82), 0u) << "not a Mac Roman name";
}

// FreeType makes a Unicode charmap of the glyph names of a program without charmaps, so its
// glyphs are found through the names' Unicode values.
TEST_F(TrueTypeFontTest, NamesThroughTheProgramsGlyphNames) {
    TrueTypeSpec spec;
    // A name's position is its glyph number: A is 1, Aring 2 and zcaron 3. uni00C5 is the value of
    // Aring, so code C draws glyph 2.
    spec.glyphNames = {".notdef", "A", "Aring", "zcaron"};
    auto font = Load(Embedded(spec, 32, "/Encoding << /Differences [66 /zcaron /uni00C5] >>"));
    EXPECT_EQ(font->GetGlyphIndex("A"), 1);
    EXPECT_EQ(font->GetGlyphIndex("B"), 3);
    EXPECT_EQ(font->GetGlyphIndex("C"), 2);
    EXPECT_EQ(font->GetGlyphIndex("D"), 0) << "no glyph named D";

    // Without names there is nothing to derive a charmap from. The font is nonsymbolic, so
    // DefaultEncoding builds by name outside its try block and the error ends the load.
    spec.glyphNames.clear();
    EXPECT_EQ(LoadError(Embedded(spec, 32)), "Wrong font build-in encoding");
}

// /MacExpertEncoding is no TrueType table: nothing maps, and every code draws glyph 0.
TEST_F(TrueTypeFontTest, EmptyGlyphMapAnswersGlyphZero) {
    TrueTypeSpec spec;
    spec.charmaps = {{3, 1, {{0x41, 1}}}};
    auto font = Load(Embedded(spec, 32, "/Encoding /MacExpertEncoding"));
    EXPECT_TRUE(font->GetEncoding()->encodingMap.empty());
    EXPECT_TRUE(font->GetEncoding()->glyphMap.empty());
    EXPECT_EQ(font->GetGlyphIndex("A"), 0);
    // An empty string holds no code to look up and must answer 0 as well, not throw.
    EXPECT_EQ(font->GetGlyphIndex(""), 0);
}

TEST_F(TrueTypeFontTest, BaseEncodingCompletedByStandardEncoding) {
    TrueTypeSpec spec;
    spec.charmaps = {{3, 1, {{0x41, 1}}}};
    auto win = Load(Embedded(spec, 32, "/Encoding << /BaseEncoding /WinAnsiEncoding >>"));
    const EncodingMap& map = win->GetEncoding()->encodingMap;
    // StandardEncoding has Oslash at 0xE9, so this name shows that the base was kept.
    EXPECT_EQ(map.at(0xE9), "eacute");
    EXPECT_EQ(map.at(0x27), "quotesingle") << "WinAnsi's name wins over quoteright";
    // StandardEncoding would put quoteleft here.
    EXPECT_EQ(map.at(0x60), "grave");
    // A base the TrueType tables do not know is StandardEncoding itself.
    auto expert = Load(Embedded(spec, 32,
                                "/Encoding << /BaseEncoding /MacExpertEncoding "
                                "/Differences [66 /C] >>"));
    // The whole map is compared, so a stray MacExpert name at any code would fail the test. As a
    // /BaseEncoding the unknown name gives StandardEncoding, whereas as the /Encoding itself it
    // leaves the map empty.
    EncodingMap expected = StandardEncodings::Standard();
    expected[0x42] = "C";
    EXPECT_EQ(expert->GetEncoding()->encodingMap, expected);
}

TEST_F(TrueTypeFontTest, AscentAndDescentFromTheFaceAlone) {
    TrueTypeSpec spec;
    spec.charmaps = {{3, 1, {{0x41, 1}}}};
    auto font = Load(Embedded(spec, 32, ""));
    EXPECT_FLOAT_EQ(font->GetAscent(), 0.9f);
    EXPECT_FLOAT_EQ(font->GetDescent(), -0.25f);
    // This dictionary is written out by hand to carry its own metrics, so the program is stored
    // here and not by Embedded.
    context_.file.Put(9, std::make_unique<PDFObjectStream>(TrueTypeBuilder::Build(spec)));
    auto described = Load(
        "<< /Subtype /TrueType /BaseFont /T /FirstChar 0 /LastChar 0 /Widths [500] /FontDescriptor "
        "<< /FontName /T /Flags 32 "
        "/Ascent 700 /Descent -100 /FontBBox [0 -100 500 700] /FontFile2 9 0 R >> >>");
    // The descriptor's 700 would give 0.7.
    EXPECT_FLOAT_EQ(described->GetAscent(), 0.9f) << "the descriptor is not consulted";
    // Element 3 is the top edge of the box, which alone sets the ascent. A top of 0 is reported as
    // it is, with no other metric put in its place.
    spec.box[3] = 0;
    auto flat = Load(Embedded(spec, 32));
    EXPECT_FLOAT_EQ(flat->GetAscent(), 0.0f);
}

TEST_F(TrueTypeFontTest, ProgramsAndTheirSubstitutes) {
    CFree_Type library;
    // The standard faces are opened separately as references, and a substitute is recognised by
    // its PostScript name.
    const auto timesBoldItalic = library.OpenMemoryFace(GetStandardSerifProgram(kStyleBoldItalic));
    const auto helvetica = library.OpenMemoryFace(GetStandardSansProgram(kStyleRegular));

    // Not installed anywhere: the name's style on Times or Helvetica.
    auto serif = Load(
        "<< /Subtype /TrueType /BaseFont /Qzxwvutsr,BoldItalic /FirstChar 0 /LastChar 0 /Widths "
        "[500] /FontDescriptor << /FontName "
        "/Qzxwvutsr,BoldItalic /Flags 34 >> >>");
    ASSERT_NE(serif->GetGlyphSource(), nullptr);
    // Flags 34 is 32 for nonsymbolic plus 2 for serif, which selects Times; the style comes from
    // the part of the name after the comma.
    EXPECT_EQ(serif->GetProgramSource(), kProgramSourceStandard);
    EXPECT_EQ(serif->GetStyle(), kStyleBoldItalic);
    EXPECT_EQ(serif->GetGlyphSource()->PostScriptName(), timesBoldItalic->PostScriptName());

    // An absurd font name stays a bounded search and falls back the same way.
    auto absurd = Load(
        "<< /Subtype /TrueType /BaseFont /T /FirstChar 0 /LastChar 0 /Widths [1] "
        "/FontDescriptor << /Flags 32 /FontName /" +
        std::string(1 << 20, 'Q') + " >> >>");
    // The name is 1 << 20, or 1048576, characters long. Flags 32 has no serif bit, so the
    // substitute is Helvetica.
    EXPECT_EQ(absurd->GetProgramSource(), kProgramSourceStandard);
    EXPECT_EQ(absurd->GetGlyphSource()->PostScriptName(), helvetica->PostScriptName());

    // A CFF program is never opened in a TrueType font.
    context_.file.Put(
        8, std::make_unique<PDFObjectStream>(StandardFont(kHelvetica).description.program.bytes));
    auto cff = Load(
        "<< /Subtype /TrueType /BaseFont /Q /FirstChar 0 /LastChar 0 /Widths [500] /FontDescriptor "
        "<< /FontName /Q /Flags 32 /FontFile3 "
        "<< /Subtype /Type1C >> stream(cff) >> >>");
    EXPECT_EQ(cff->GetProgramSource(), kProgramSourceStandard);
    EXPECT_EQ(cff->GetGlyphSource()->PostScriptName(), helvetica->PostScriptName());

    // An embedded program FreeType refuses.
    context_.file.Put(9, std::make_unique<PDFObjectStream>(std::string(200, 'x')));
    auto broken = Load(
        "<< /Subtype /TrueType /BaseFont /Q /FirstChar 0 /LastChar 0 /Widths [500] /FontDescriptor "
        "<< /FontName /Q /Flags 32 /FontFile2 "
        "9 0 R >> >>");
    // The failed open is no error for the caller: LoadGlyphProgram leaves its switch and opens the
    // substitute.
    EXPECT_EQ(broken->GetProgramSource(), kProgramSourceStandard);
    EXPECT_EQ(broken->GetGlyphSource()->PostScriptName(), helvetica->PostScriptName());

    // An embedded program that opens is the font's own.
    TrueTypeSpec spec;
    spec.charmaps = {{3, 1, {{0x41, 1}}}};
    auto own = Load(Embedded(spec, 32));
    EXPECT_EQ(own->GetProgramSource(), kProgramSourceOwn);
    EXPECT_EQ(own->GetGlyphSource()->FaceKind(), kFaceKindTrueType);
}

// What is installed differs between machines, so the test looks up the expected entry first and is
// skipped without one. The descriptor embeds no program, which is what sends the load to the
// installed fonts.
TEST_F(TrueTypeFontTest, InstalledFontOfTheBaseFontName) {
    const SystemFontList& installed = SystemFonts();
    const auto entry = installed.FindByBaseFontName(kFamilyKindTrueType, "Arial,Bold");
    if (entry == installed.end())
        GTEST_SKIP() << "no face stands in for Arial Bold";
    auto font = Load(
        "<< /Subtype /TrueType /BaseFont /Arial,Bold /FirstChar 65 /LastChar 65 /Widths [722] "
        "/FontDescriptor << /FontName /Arial,Bold /Flags 32 >> >>");
    EXPECT_EQ(font->GetProgramSource(), kProgramSourceInstalled);
    ASSERT_NE(font->GetGlyphSource(), nullptr);
    EXPECT_EQ(font->GetGlyphSource()->PostScriptName(),
              freeType_.OpenFace(entry->path)->PostScriptName());
    EXPECT_EQ(font->GetStyle(), kStyleBold);
    // The metric-compatible face gives the glyph its own width.
    EXPECT_NEAR(AdvanceOf(*font, 'A'), 722.0f, 1.0f);
}

TEST_F(TrueTypeFontTest, NameAndStyle) {
    TrueTypeSpec spec;
    spec.charmaps = {{3, 1, {{0x41, 1}}}};
    // Bit 0 is bold and bit 1 italic, so 3 sets both. The name Foo says nothing of style, so the
    // result can only come from the face.
    spec.macStyle = 3;
    context_.file.Put(9, std::make_unique<PDFObjectStream>(TrueTypeBuilder::Build(spec)));
    auto font = Load(
        "<< /Subtype /TrueType /BaseFont /ABCDEF+Foo /FirstChar 0 /LastChar 0 /Widths [500] "
        "/FontDescriptor << /FontName /ABCDEF+Foo "
        "/Flags 32 /FontFile2 9 0 R >> >>");
    // The six capitals and the plus sign are a subset tag and are not part of the family name.
    EXPECT_EQ(font->GetName().name, "Foo");
    EXPECT_EQ(font->GetName().kind, kFamilyKindTrueType);
    EXPECT_EQ(font->GetStyle(), kStyleBoldItalic) << "the face's flags";
    EXPECT_TRUE(font->AcceptsSubtype("TrueType"));
    EXPECT_FALSE(font->AcceptsSubtype("Type1"));
    // Subtypes are compared with their case, as PDF names are.
    EXPECT_FALSE(font->AcceptsSubtype("truetype"));
}

}  // namespace
}  // namespace Core
