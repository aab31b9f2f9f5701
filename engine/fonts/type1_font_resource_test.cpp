/*
 * Loads Type 1 font dictionaries given as text and checks where the face, encoding, widths,
 * vertical metrics, name and style each come from. The fixture supplies the loading, and
 * WithDescriptor writes the common dictionary around the entries under test. Embedded programs are
 * standard faces, a small built TrueType font or plain junk, put into the context's file before
 * the load that refers to them. PostScript names tell which face was opened.
 */
#include "engine/fonts/type1_font_resource.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/fonts/free_type.h"
#include "engine/fonts/glyph_record.h"
#include "engine/fonts/standard_fonts.h"
#include "engine/fonts/system_font_list.h"
#include "engine/fonts/test_font_loading.h"
#include "engine/fonts/test_true_type_builder.h"

namespace Core {
namespace {

using Testing::TrueTypeBuilder;
using Testing::TrueTypeSpec;

const std::string& ProgramOf(int32_t standardFace) {
    return StandardFont(standardFace).description.program.bytes;
}

class Type1FontTest : public Testing::FontLoadingTest<Type1FontResource> {
protected:
    // A font over object 9 with the descriptor entries given.
    static std::string WithDescriptor(const std::string& entries, const std::string& font = "") {
        // The single /Widths entry is needed: with a descriptor but no /Widths the load turns to
        // the standard face of /BaseFont, and /Test is not one, so it would fail with "Not
        // standard font.".
        return "<< /Subtype /Type1 /BaseFont /Test /FirstChar 0 /LastChar 0 /Widths [500] " + font +
               " /FontDescriptor << /FontName /Test " + entries + " >> >>";
    }
    // Only for programs that FreeType opens, since the face is used without a null check.
    std::string PostScriptNameOf(const std::string& program) {
        return freeType_.OpenMemoryFace(program)->PostScriptName();
    }
};

TEST_F(Type1FontTest, StandardFaceWithoutDescriptor) {
    for (const char* subtype : {"Type1", "MMType1"}) {
        SCOPED_TRACE(subtype);
        // Helvetica's own A is 667 wide, so the 1000 given here shows which of the two widths is
        // used.
        auto font = Load(std::string("<< /Subtype /") + subtype +
                         " /BaseFont /Helvetica /FirstChar 65 /LastChar 65 /Widths [1000] >>");
        EXPECT_EQ(font->GetDescription()->fontName, "Helvetica");
        EXPECT_EQ(font->GetDescription()->program.kind, kFontProgramType1);
        ASSERT_NE(font->GetGlyphSource(), nullptr);
        EXPECT_EQ(font->GetGlyphSource()->PostScriptName(),
                  PostScriptNameOf(ProgramOf(kHelvetica)));
        // Nothing is embedded, yet the source is the font's own: the description is copied from
        // the standard face together with its program, and LoadGlyphProgram opens that like an
        // embedded one.
        EXPECT_EQ(font->GetProgramSource(), kProgramSourceOwn);
        // The dictionary's own /Widths, as readers lay the text out; a code beyond them has
        // the face's missing width.
        EXPECT_FLOAT_EQ(font->GetWidth("A"), 1.0f);
        EXPECT_FLOAT_EQ(font->GetWidth(" "), 0.0f);
        EXPECT_FLOAT_EQ(font->GetWidth("\x01"), 0.0f) << "Helvetica's missing width";
        EXPECT_EQ(font->GetEncoding()->encodingMap.at(0x41), "A");
        EXPECT_NE(font->GetGlyphIndex("A"), font->GetGlyphIndex("B"));
        EXPECT_EQ(font->GetName(), (FontFamilyHandle{"Helvetica", kFamilyKindType1}));
        EXPECT_TRUE(font->AcceptsSubtype(subtype));
    }
    // "Arial,Bold" is accepted as a name for Helvetica-Bold, whereas plain "Arial" is refused in
    // LoadFailures. There is no /Widths, so A has the 722 of the standard face.
    auto bold = Load("<< /Subtype /Type1 /BaseFont /Arial,Bold >>");
    EXPECT_EQ(bold->GetDescription()->fontName, "Helvetica-Bold");
    EXPECT_FLOAT_EQ(bold->GetWidth("A"), 0.722f);
    EXPECT_EQ(bold->GetStyle(), kStyleBold);

    // Every Courier glyph is 600 wide, so 0xE9, the eacute of WinAnsiEncoding, reads back as 0.6.
    auto courier = Load("<< /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    EXPECT_FLOAT_EQ(courier->GetWidth("\xE9"), 0.6f);
    EXPECT_FLOAT_EQ(courier->GetWidth("\x01"), 0.6f) << "Courier's missing width";
}

TEST_F(Type1FontTest, LoadFailures) {
    // The name of 100000 letters must end in the same error as a short unknown one. /FontFile2
    // holds a TrueType program and /CIDFontType0C a CID-keyed one, and LoadGlyphProgram throws for
    // both kinds.
    const std::pair<std::string, std::string> cases[] = {
        {"<< /Subtype /Type1 /BaseFont /Arial >>", "Not standard font."},
        {"<< /Subtype /Type1 /BaseFont /ZapfDingbats,Bold >>", "Not standard font."},
        {"<< /Subtype /Type1 /BaseFont /" + std::string(100000, 'H') + " >>", "Not standard font."},
        {WithDescriptor("/Flags 32 /FontFile2 << >> stream(two)"), "Bad font file."},
        {WithDescriptor("/Flags 32 /FontFile3 << /Subtype /CIDFontType0C >> stream(cid)"),
         "Bad font file."},
        // A descriptor without /Widths takes them from the standard face of /BaseFont.
        {"<< /Subtype /Type1 /BaseFont /Foo /FontDescriptor << /FontName /Foo /Flags 32 >> >>",
         "Not standard font."},
    };
    // The trace is cut to 80 characters because one row is over 100000 long.
    for (const auto& [font, message] : cases)
        EXPECT_EQ(LoadError(font), message) << font.substr(0, 80);
    // Neither a descriptor nor a name to look up: only the failure is checked, not its message.
    EXPECT_NE(LoadError("<< /Subtype /Type1 >>"), "loaded");
}

TEST_F(Type1FontTest, DescriptorWithoutWidthsTakesTheStandardOnes) {
    // The widths come from the standard Courier as a whole, its missing width included. The
    // /MissingWidth 250 of the descriptor therefore loses, and code 1 gives 0.6 and not 0.25.
    auto font = Load(
        "<< /Subtype /Type1 /BaseFont /Courier /FontDescriptor << /FontName /Courier /Flags 33 "
        "/MissingWidth 250 >> >>");
    EXPECT_FLOAT_EQ(font->GetWidth("A"), 0.6f);
    EXPECT_FLOAT_EQ(font->GetWidth("\x01"), 0.6f) << "the missing width of Courier's description";
}

TEST_F(Type1FontTest, InstalledProgramOfTheFontName) {
    const SystemFontList& installed = SystemFonts();
    // The same search that LoadGlyphProgram makes, so an entry found here means that the load
    // below takes the installed branch. The result depends on the machine, hence the skip.
    const auto entry = installed.Find(kFamilyKindType1, "NimbusSans-Regular");
    if (entry == installed.end())
        GTEST_SKIP() << "no URW Nimbus Sans installed";
    auto installedFont = Load(
        "<< /Subtype /Type1 /BaseFont /NimbusSans-Regular /FirstChar 65 /LastChar 65 "
        "/Widths [667] /FontDescriptor << /FontName /NimbusSans-Regular /Flags 32 >> >>");
    EXPECT_EQ(installedFont->GetProgramSource(), kProgramSourceInstalled);
    ASSERT_NE(installedFont->GetGlyphSource(), nullptr);
    EXPECT_EQ(installedFont->GetGlyphSource()->FamilyName(), "Nimbus Sans");
    // Names that are not found share one index, the number of glyph names, so two different
    // indices show that the names were really looked up in the face.
    EXPECT_NE(installedFont->GetGlyphIndex("A"), installedFont->GetGlyphIndex("B"));
    EXPECT_EQ(installedFont->GetStyle(), kStyleRegular);
}

TEST_F(Type1FontTest, SubstitutesForMissingAndRejectedPrograms) {
    // Not installed under any near name: Times in the name's style for a serif font.
    auto serif = Load(
        "<< /Subtype /Type1 /BaseFont /Test /FirstChar 0 /LastChar 0 /Widths [1] "
        "/FontDescriptor << /Flags 34 /FontName /Qzxwvutsr-BoldItalic >> >>");
    // /Flags 34 is 32 + 2, which has the serif bit but not the italic one (64), so bold italic has
    // to come from the end of the font name.
    EXPECT_EQ(serif->GetProgramSource(), kProgramSourceStandard);
    EXPECT_EQ(serif->GetStyle(), kStyleBoldItalic);
    EXPECT_EQ(serif->GetGlyphSource()->PostScriptName(),
              PostScriptNameOf(GetStandardSerifProgram(kStyleBoldItalic)));

    // An absurd font name stays a bounded search and falls back the same way.
    const std::string huge(1 << 20, 'Q');
    auto absurd = Load(
        "<< /Subtype /Type1 /BaseFont /Test /FirstChar 0 /LastChar 0 /Widths [1] "
        "/FontDescriptor << /Flags 32 /FontName /" +
        huge + " >> >>");
    EXPECT_EQ(absurd->GetProgramSource(), kProgramSourceStandard);

    // A program FreeType refuses gives the substitute, but stays the font's own.
    context_.file.Put(9, std::make_unique<PDFObjectStream>(std::string(300, 'x')));
    auto rejected = Load(WithDescriptor("/Flags 32 /FontFile 9 0 R"));
    // LoadGlyphProgram changes the source only when there is no program at all. Three hundred x
    // bytes are still a program, though no face can be made of them.
    EXPECT_EQ(rejected->GetProgramSource(), kProgramSourceOwn);
    EXPECT_EQ(rejected->GetGlyphSource()->PostScriptName(),
              PostScriptNameOf(GetStandardSansProgram(kStyleRegular)));
    // Put again because loading takes the bytes out of the stream. This time the flags have the
    // serif bit, and the substitute changes from the sans face to the serif one.
    context_.file.Put(9, std::make_unique<PDFObjectStream>(std::string(300, 'x')));
    auto rejectedSerif = Load(WithDescriptor("/Flags 34 /FontFile 9 0 R"));
    EXPECT_EQ(rejectedSerif->GetGlyphSource()->PostScriptName(),
              PostScriptNameOf(GetStandardSerifProgram(kStyleRegular)));
}

TEST_F(Type1FontTest, EmbeddedCompactProgram) {
    // A CFF program in an OpenType wrapper opens like a bare one.
    context_.file.Put(9, std::make_unique<PDFObjectStream>(ProgramOf(kTimesRoman)));
    // The kind of program only decides whether it is tried. FreeType recognises the format from
    // the bytes, so a wrapped CFF program also opens from /FontFile.
    auto font = Load(WithDescriptor("/Flags 34 /FontFile 9 0 R"));
    EXPECT_EQ(font->GetProgramSource(), kProgramSourceOwn);
    EXPECT_EQ(font->GetGlyphSource()->PostScriptName(), PostScriptNameOf(ProgramOf(kTimesRoman)));
    // The dictionary has no /Encoding, so DefaultEncoding takes the map built into the face.
    EXPECT_EQ(font->GetEncoding()->encodingMap.at(0x41), "A") << "the program's own encoding";
}

TEST_F(Type1FontTest, GlyphsByName) {
    context_.file.Put(9, std::make_unique<PDFObjectStream>(ProgramOf(kTimesRoman)));
    // The differences start at code 65: "A" now means the glyph named B, and "B", code 66, a name
    // that no glyph has.
    auto font = Load(WithDescriptor("/Flags 34 /FontFile 9 0 R",
                                    "/Encoding << /Differences [65 /B /nosuchglyph] >>"));
    const Type1Encoding& encoding = *font->GetEncoding();
    // A plain scan that does not use the hash index, so it checks GlyphOfName independently. It
    // stops at the first match, as the index does for repeated names, and answers -1 for a missing
    // name, which GlyphOfName never returns, so a name absent from the face cannot match by
    // chance.
    const auto index = [&](const std::string& name) {
        for (size_t i = 0; i < encoding.glyphNames.size(); ++i) {
            if (encoding.glyphNames[i] == name)
                return static_cast<int32_t>(i);
        }
        return -1;
    };
    EXPECT_EQ(font->GetGlyphIndex("A"), index("B"));
    EXPECT_EQ(font->GetGlyphIndex("B"), static_cast<int32_t>(encoding.glyphNames.size()))
        << "one past the last glyph";
    // Code 1 has no name in StandardEncoding and falls back to .notdef.
    EXPECT_EQ(font->GetGlyphIndex(std::string(1, '\x01')), index(".notdef"));
    EXPECT_EQ(font->GetGlyphIndex("C"), index("C")) << "StandardEncoding under the differences";
}

// A string is split into the records that each of its codes makes alone, and the text matrix
// moves by their advances: also for codes that differences, a ToUnicode map or no glyph name
// give their values.
TEST_F(Type1FontTest, SplitGivesTheRecordsOfEachCodeAlone) {
    // A becomes U+005A and B becomes U+00E9, values that the letters' names would not give, so
    // seeing them below shows that the map was used.
    context_.file.Put(8,
                      "<< >> stream(/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                      "1 begincodespacerange <00> <FF> endcodespacerange "
                      "2 beginbfchar <41> <005A> <42> <00E9> endbfchar endcmap end end)");
    context_.file.Put(9, std::make_unique<PDFObjectStream>(ProgramOf(kTimesRoman)));
    const std::string fonts[] = {
        "<< /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        WithDescriptor("/Flags 34 /FontFile 9 0 R", "/ToUnicode 8 0 R"),
        WithDescriptor("/Flags 34 /FontFile 9 0 R",
                       "/Encoding << /Differences [65 /B /nosuchglyph 200 /eacute] >>"),
    };
    // Uneven values, none of them zero, so that a part of the advance left out on one of the two
    // paths shows up as a difference.
    const GlyphSpacing spacing{0.5f, 2.0f, 90.0f, 12.0f};
    // Keeps the fonts past the loop for the checks on the second and third at the end.
    std::vector<std::shared_ptr<Type1FontResource>> loaded;
    for (const std::string& text : fonts) {
        SCOPED_TRACE(text.substr(0, 60));
        auto font = loaded.emplace_back(Load(text));
        std::string all;
        // All 256 byte values, including 0, the space and codes without a glyph name. Each is a
        // code of its own here, so the records line up with the bytes by index.
        for (int code = 0; code < 256; ++code)
            all.push_back(static_cast<char>(code));
        Math::Matrix matrix;
        const std::vector<GlyphRecord> records = font->SplitIntoGlyphs(all, spacing, matrix);
        ASSERT_EQ(records.size(), all.size());
        float moved = 0.0f;
        for (size_t code = 0; code < all.size(); ++code) {
            // The record made from one code alone is the reference. The advances are compared
            // exactly, so both paths have to do the same arithmetic; only the matrix, which
            // gathers 256 of them, is allowed some rounding.
            const GlyphRecord alone = GlyphRecord::Make(*font, spacing, all.substr(code, 1));
            EXPECT_EQ(records[code].codes, alone.codes) << code;
            EXPECT_EQ(records[code].glyphIndex, alone.glyphIndex) << code;
            EXPECT_EQ(records[code].unicode, alone.unicode) << code;
            EXPECT_EQ(records[code].fontSize, alone.fontSize) << code;
            EXPECT_EQ(records[code].advance, alone.advance) << code;
            moved += alone.advance;
        }
        EXPECT_NEAR(matrix.e(), moved, 1e-2f);
    }
    // The values the map and the differences give, not the standard ones.
    ASSERT_NE(loaded[1]->GetToUnicode(), nullptr);
    Math::Matrix matrix;
    const std::vector<GlyphRecord> ab = loaded[1]->SplitIntoGlyphs("AB", spacing, matrix);
    EXPECT_EQ(ab[0].unicode, u'Z');
    EXPECT_EQ(ab[1].unicode, u'\u00E9');
    // Code 65 is named B by the differences, so its Unicode value follows the name and not the
    // byte.
    EXPECT_EQ(loaded[2]->SplitIntoGlyphs("A", spacing, matrix)[0].unicode, u'B');
}

TEST_F(Type1FontTest, SymbolicDifferencesOverTheFacesEncoding) {
    context_.file.Put(9, std::make_unique<PDFObjectStream>(ProgramOf(kSymbol)));
    auto font =
        Load(WithDescriptor("/Flags 4 /FontFile 9 0 R", "/Encoding << /Differences [65 /beta] >>"));
    // /Flags 4 marks the font symbolic, so StandardBaseEncoding starts from Symbol's own table.
    // The difference changes code 0x41 alone: 0x61 and 0x42 keep the names the face gives them.
    const EncodingMap& map = font->GetEncoding()->encodingMap;
    EXPECT_EQ(map.at(0x41), "beta");
    EXPECT_EQ(map.at(0x61), "alpha") << "the face's own encoding, not StandardEncoding";
    EXPECT_EQ(map.at(0x42), "Beta");

    context_.file.Put(9, std::make_unique<PDFObjectStream>(ProgramOf(kSymbol)));
    auto plain = Load(
        WithDescriptor("/Flags 32 /FontFile 9 0 R", "/Encoding << /Differences [65 /beta] >>"));
    // The same program and differences, but with /Flags 32 the font is not symbolic and the base
    // is StandardEncoding, where 0x61 is a.
    EXPECT_EQ(plain->GetEncoding()->encodingMap.at(0x61), "a");
}

// A face whose box is (-100, -250, 1100, 900) under a descriptor without ascent, descent or box.
TEST_F(Type1FontTest, AscentAndDescentFallBackToTheFaceBox) {
    TrueTypeSpec spec;
    spec.glyphCount = 2;
    spec.glyphNames = {".notdef", "A"};
    // Loading takes the program's bytes out of its stream: each font gets its own.
    const auto put = [&] {
        auto program = std::make_unique<PDFObjectStream>(TrueTypeBuilder::Build(spec));
        // The stream's /Subtype is what makes a /FontFile3 program count as OpenType.
        program->SetObject("Subtype", PDFObjectName("OpenType"));
        context_.file.Put(10, std::move(program));
    };
    put();
    auto font = Load(WithDescriptor("/Flags 32 /FontFile3 10 0 R"));
    ASSERT_NE(font->GetGlyphSource(), nullptr);
    EXPECT_EQ(font->GetDescription()->program.kind, kFontProgramOpenType);
    // The descriptor gives neither value, so both come from the face's box: 900 and -250
    // thousandths.
    EXPECT_FLOAT_EQ(font->GetAscent(), 0.9f);
    EXPECT_FLOAT_EQ(font->GetDescent(), -0.25f);
    // No fresh program is put for this font: the descriptor's values are not zero, so the face's
    // box is not asked.
    auto described = Load(WithDescriptor("/Flags 32 /FontFile3 10 0 R /Ascent 700 /Descent -200"));
    EXPECT_FLOAT_EQ(described->GetAscent(), 0.7f);
    EXPECT_FLOAT_EQ(described->GetDescent(), -0.2f);
    // The program's glyph names find its glyphs.
    put();
    auto named = Load(WithDescriptor("/Flags 32 /FontFile3 10 0 R", "/Encoding /WinAnsiEncoding"));
    // The face has two glyphs, .notdef at 0 and A at 1, so a name it lacks answers 2.
    EXPECT_EQ(named->GetGlyphIndex("A"), 1);
    EXPECT_EQ(named->GetGlyphIndex("B"), 2) << "no glyph B: one past the last";
}

TEST_F(Type1FontTest, NameAndStyle) {
    // A subset tag is dropped only when it is six capitals and a plus with a name after them: the
    // lower-case f in "ABCDEf+Foo" and the missing name in "ABCDEF+" leave the whole name
    // standing. /FontFamily goes before the font name, and with it "-Bold" is gone.
    const std::pair<const char*, const char*> cases[] = {
        {"/FontName /ABCDEF+Foo", "Foo"},
        {"/FontName /ABCDEf+Foo", "ABCDEf+Foo"},
        {"/FontName /ABCDEF+", "ABCDEF+"},
        {"/FontName /ABCDEF+Foo-Bold /FontFamily (Foo)", "Foo"},
    };
    for (const auto& [entries, name] : cases) {
        auto font = Load(
            "<< /Subtype /Type1 /BaseFont /X /FirstChar 0 /LastChar 0 /Widths [1] "
            "/FontDescriptor << /Flags 32 " +
            std::string(entries) + " >> >>");
        EXPECT_EQ(font->GetName(), (FontFamilyHandle{name, kFamilyKindType1})) << entries;
    }
    // A style of the name, "It" taken alone.
    auto italic = Load(
        "<< /Subtype /Type1 /BaseFont /X /FirstChar 0 /LastChar 0 /Widths [1] /FontDescriptor "
        "<< /Flags 32 /FontName /Qzxw-BoldIt >> >>");
    // Bold is not picked up from "-BoldIt", unlike "-BoldItalic" in the substitute test, which
    // gives both.
    EXPECT_EQ(italic->GetStyle(), kStyleItalic);
    EXPECT_FALSE(italic->AcceptsSubtype("TrueType"));
    // Subtypes are compared exactly, case included.
    EXPECT_FALSE(italic->AcceptsSubtype("type1"));
}

}  // namespace
}  // namespace Core
