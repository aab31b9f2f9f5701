/*
 * Builds small PDF Type 0 font dictionaries as text, loads them through CreateFontResource and
 * checks widths, glyph indices, code splitting, Unicode lookups, names, painting and reloading.
 * Font and Descendant assemble the text, the fixture parses and loads it against one test context,
 * and Code turns a CID into the two bytes that the Identity encodings read. Streams that a font
 * refers to sit in the context's file under fixed object numbers, so each has to be put there
 * before the load that resolves it. LoadAs narrows the result to the CIDFontType0 or CIDFontType2
 * variant where a test needs more than the base resource offers.
 */
#include "engine/fonts/type0_font_resource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/fonts/font_cmap.h"
#include "engine/fonts/font_factory.h"
#include "engine/fonts/free_type.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

using Testing::ObjectText;
using Testing::TestResourceContext;
using Type0Cff = Type0FontResource<Type0CIDFontResource>;
using Type0TrueType = Type0FontResource<Type2CIDFontResource>;

// A Type 0 font over one descendant given as dictionary text (with /CIDSystemInfo and a
// descriptor of nothing embedded unless the text says otherwise).
std::string Font(const std::string& descendant, const std::string& encoding = "/Identity-H",
                 const std::string& extra = "") {
    // The encoding is spliced in as it stands, so a name needs its slash and "7 0 R" makes it a
    // reference to a CMap stream. The extra entries land in the Type 0 dictionary itself, not in
    // the descendant, which is where /ToUnicode belongs.
    return "<< /Subtype /Type0 /BaseFont /Outer /Encoding " + encoding + " " + extra +
           " /DescendantFonts [" + descendant + "] >>";
}
std::string Descendant(const std::string& subtype, const std::string& entries,
                       const std::string& ordering = "(Identity)", const std::string& flags = "4") {
    // The ordering brings its own parentheses, so that a test can pass a name in place of a
    // string. The entries come after the default /FontDescriptor: a row that passes a second
    // /FontDescriptor here relies on the later one being used.
    return "<< /Subtype /" + subtype +
           " /BaseFont /ABCDEF+Gothic /CIDSystemInfo << /Registry "
           "(Adobe) /Ordering " +
           ordering +
           " /Supplement 0 >> /FontDescriptor << /FontName "
           "/ABCDEF+Gothic /Flags " +
           flags + " >> " + entries + " >>";
}

// Holds one FreeType instance, one context and the parsed dictionaries for the length of a test.
// Members are destroyed in reverse order, so the dictionaries go before the context and the
// library, and the fonts, being locals of the test bodies, go before all three.
class Type0FontTest : public ::testing::Test {
protected:
    // The font is handed only a raw pointer to the parsed object, so the object is kept in
    // objects_ until the fixture ends. When Load throws, the push_back is not reached and the
    // object dies with the call.
    std::shared_ptr<FontResource> Load(const std::string& text) {
        auto object = ObjectText::Parse(text);
        auto font = CreateFontResource(&context_, freeType_, object.get());
        font->Load(object.get(), &context_);
        objects_.push_back(std::move(object));
        return font;
    }
    template <class T>
    std::shared_ptr<T> LoadAs(const std::string& text) {
        auto font = std::dynamic_pointer_cast<T>(Load(text));
        // An ASSERT_ macro returns without a value and cannot be used in a function that has a
        // result, so a wrong type is only recorded here and the null still reaches the caller.
        EXPECT_NE(font, nullptr);
        return font;
    }
    // Gives the outcome of a load as one string, so that success and failure fit in the same
    // table. Out-of-range errors are caught first and get a fixed text, because their own message
    // is worded by the standard library and differs between implementations.
    std::string LoadError(const std::string& text) {
        try {
            Load(text);
        } catch (const std::out_of_range&) {
            return "out of range";
        } catch (const std::exception& error) {
            return error.what();
        }
        return "loaded";
    }
    // A CIDToGIDMap stream of the bytes as object 9.
    void PutMap(const std::string& bytes) {
        // The view carries the length, so zero bytes in the map do not end the data.
        context_.file.Put(9, std::make_unique<PDFObjectStream>(std::string_view(bytes)));
    }

    CFree_Type freeType_;
    TestResourceContext context_;
    std::vector<std::unique_ptr<PDFObject>> objects_;
};

// High byte first: CID 0x1234 gives the bytes 12 34. The braces pick the initializer-list
// constructor, so the string is two bytes long even when one or both are zero. Only the low
// sixteen bits of the CID go in.
std::string Code(uint32_t cid) {
    return {static_cast<char>(cid >> 8), static_cast<char>(cid & 0xFF)};
}

TEST_F(Type0FontTest, WidthsByCidScaledToTextSpace) {
    struct Case {
        const char* w;
        const char* dw;
        std::vector<std::pair<uint32_t, float>> widths;
    };
    // /W mixes two forms: "c [w1 w2]" gives widths to consecutive CIDs from c, and "first last w"
    // gives one width to a range. Widths are thousandths, so 500 reads back as 0.5. A CID in no
    // group takes /DW, or 1.0 without one, as does CID 1 before an empty array. A negative width
    // counts by its magnitude, and a later group overrides part of an earlier range: "1 3 100 2
    // [700]" leaves CIDs 1 and 3 at 0.1 and sets 2 to 0.7.
    const Case cases[] = {
        {"[1 [500 600] 10 20 300]", "", {{1, 0.5f}, {2, 0.6f}, {15, 0.3f}, {20, 0.3f}, {3, 1.0f}}},
        {"[1 [ ] 2 [400]]", "", {{1, 1.0f}, {2, 0.4f}}},
        {"[1 1 -250]", "", {{1, 0.25f}}},
        {"[1 3 100 2 [700]]", "", {{1, 0.1f}, {2, 0.7f}, {3, 0.1f}}},
        {"[5 5 100]", "/DW 250", {{5, 0.1f}, {4, 0.25f}, {6, 0.25f}}},
        // CIDs that stop ascending: later groups win, CIDs between keep the default.
        {"[10 [100] 5 [200] 10 [300] 7 8 400 20 [500]]",
         "",
         {{10, 0.3f},
          {5, 0.2f},
          {7, 0.4f},
          {8, 0.4f},
          {6, 1.0f},
          {9, 1.0f},
          {20, 0.5f},
          {21, 1.0f}}},
        // A range too long to expand is skipped; the rest of /W still counts.
        {"[0 4294967295 1 7 [900]]", "", {{0, 1.0f}, {100000, 1.0f}, {7, 0.9f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        auto font = Load(Font(Descendant("CIDFontType2", std::string("/W ") + c.w + " " + c.dw)));
        for (const auto& [cid, width] : c.widths)
            EXPECT_FLOAT_EQ(font->GetWidth(Code(cid)), width) << cid;
    }
}

TEST_F(Type0FontTest, BadWidthsAndMapsFailTheLoad) {
    // Five bytes do not divide into two-byte glyph numbers, which is what the row with
    // /CIDToGIDMap 9 0 R needs to fail.
    PutMap(std::string(5, '\0'));
    // Each row adds one entry to a descendant that loads without it, so the message belongs to
    // that entry. A /W that stops in mid-group runs off the array: "1 [500] 2" has a second CID
    // with nothing after it, and "1 2" a range with no width. The place of a wrong value decides
    // the message: 1.5 as the first CID is a bad object type, while 2.5 as the end of a range is a
    // bad widths definition, like the range 5 to 3 that runs backwards.
    const std::pair<std::string, std::string> cases[] = {
        {"/W [5 3 100]", "Bad widths definition."},
        {"/W [1 2.5 300]", "Bad widths definition."},
        {"/W [1 /A 300]", "Bad widths definition."},
        {"/W [1 [500] 2]", "out of range"},
        {"/W [1 2]", "out of range"},
        {"/W [1.5 [500]]", "Bad object type"},
        {"/W [1 [/A]]", "Bad object type"},
        {"/W 5", "Bad object type"},
        {"/DW /A", "Bad object type"},
        {"/CIDToGIDMap 9 0 R", "Bad CIDToGIDMap data"},
        {"/CIDToGIDMap /Other", "Bad CIDToGIDMap name."},
        {"/CIDToGIDMap 5", "Bad CIDToGIDMap object."},
        {"/FontDescriptor << /FontName /F /Flags 4 /FontFile3 8 0 R >>", "Bad font file."},
    };
    // A compact CID program under a CIDFontType2 descendant is the pairing that the last row
    // expects to be refused.
    context_.file.Put(8, "<< /Subtype /CIDFontType0C >> stream(xx)");
    for (const auto& [entries, error] : cases) {
        SCOPED_TRACE(entries);
        EXPECT_EQ(LoadError(Font(Descendant("CIDFontType2", entries))), error);
    }
}

TEST_F(Type0FontTest, DescendantAndSystemInfoErrors) {
    // Rows that spell a dictionary out do so to leave out an entry that Font or Descendant would
    // write: the descriptor, /BaseFont, /CIDSystemInfo or /Encoding. The ordering /Identity
    // without parentheses is a name where a string is read. An unknown CMap name and an encoding
    // that is a number end in the same message.
    const std::pair<std::string, std::string> cases[] = {
        {"<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< /Subtype /CIDFontType2 "
         "/BaseFont /F /CIDSystemInfo << /Registry (A) /Ordering (B) >> >>] >>",
         "CIDFont hasn't standard descriptor"},
        {Font("<< /Subtype /CIDFontType2 /FontDescriptor << /FontName /F /Flags 4 >> "
              "/CIDSystemInfo << "
              "/Registry (A) /Ordering (B) >> >>"),
         "font without BaseFont entry"},
        {Font(Descendant("CIDFontType2", "", "/Identity")), "Bad object type"},
        {Font("<< /Subtype /CIDFontType2 /BaseFont /F /FontDescriptor << /FontName /F /Flags 4 >> "
              ">>"),
         "Dictionary have not entry: CIDSystemInfo"},
        {"<< /Subtype /Type0 /DescendantFonts [" + Descendant("CIDFontType2", "") + "] >>",
         "Dictionary have not entry: Encoding"},
        {Font(Descendant("CIDFontType2", ""), "/NoSuchCMap-H"), "Bad font encoding"},
        {Font(Descendant("CIDFontType2", ""), "5"), "Bad font encoding"},
        {Font(Descendant("CIDFontType0", "/CIDToGIDMap /Identity")),
         "CIDFontType0 cant have encoding. (CIDToGIDMap)"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LoadError(text), error);
    }
    // The name /StandardEncoding is let through on a CIDFontType0 descendant, in contrast to the
    // /Identity row above.
    EXPECT_EQ(LoadError(Font(Descendant("CIDFontType0", "/CIDToGIDMap /StandardEncoding"))),
              "loaded");
}

TEST_F(Type0FontTest, CidToGidMapStreamAndIdentity) {
    // Three two-byte glyph numbers, high byte first, indexed by CID: 0, 3 and 0x0102, which is
    // 258. The length of 6 is spelled out because the literal starts with a zero byte and would
    // otherwise give an empty string.
    PutMap(std::string("\x00\x00\x00\x03\x01\x02", 6));
    auto mapped = Load(Font(Descendant("CIDFontType2", "/CIDToGIDMap 9 0 R")));
    // CIDs 3 and 60000 lie past the three entries of the map and get glyph 0.
    const std::pair<uint32_t, int32_t> cases[] = {{0, 0}, {1, 3}, {2, 258}, {3, 0}, {60000, 0}};
    for (const auto& [cid, glyph] : cases)
        EXPECT_EQ(mapped->GetGlyphIndex(Code(cid)), glyph) << cid;

    // With /Identity, and for a CIDFontType0 descendant without a map, the CID itself is the glyph
    // index.
    auto identity = Load(Font(Descendant("CIDFontType2", "/CIDToGIDMap /Identity")));
    EXPECT_EQ(identity->GetGlyphIndex(Code(0x1234)), 0x1234);
    auto cff = Load(Font(Descendant("CIDFontType0", "")));
    EXPECT_EQ(cff->GetGlyphIndex(Code(0x0777)), 0x0777);
}

TEST_F(Type0FontTest, IdentityDecodingSplitsTwoByteCodes) {
    for (const char* encoding : {"/Identity-H", "/Identity-V"}) {
        SCOPED_TRACE(encoding);
        auto font = Load(Font(Descendant("CIDFontType2", "/W [65 [500 250]]"), encoding));
        Math::Matrix matrix;
        // With this spacing an advance is ten times the width: CID 65 has 500 thousandths and
        // moves 5, CID 66 has 250 and moves 2.5, so the matrix ends at 7.5.
        const GlyphSpacing spacing{0.0f, 0.0f, 100.0f, 10.0f};
        const auto records =
            font->SplitIntoGlyphs(std::string("\x00\x41\x00\x42", 4), spacing, matrix);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].glyphIndex, 0x41);
        EXPECT_EQ(records[1].glyphIndex, 0x42);
        EXPECT_EQ(records[0].unicode, u'A');
        EXPECT_EQ(records[1].unicode, u'B');
        EXPECT_FLOAT_EQ(records[0].advance, 5.0f);
        EXPECT_FLOAT_EQ(records[1].advance, 2.5f);
        // Laid out horizontally in both writing modes.
        EXPECT_FLOAT_EQ(matrix.e(), 7.5f);
        EXPECT_FLOAT_EQ(matrix.f(), 0.0f);

        // A trailing odd byte makes no glyph: 00 41 42 yields only the code 00 41, and a lone 41
        // yields nothing. JoinCodes therefore gives back the bytes that were decoded, not the
        // whole input.
        Math::Matrix other;
        const auto cut = font->SplitIntoGlyphs(std::string("\x00\x41\x42", 3), spacing, other);
        ASSERT_EQ(cut.size(), 1u);
        EXPECT_EQ(font->JoinCodes(cut), std::string("\x00\x41", 2));
        EXPECT_EQ(font->JoinCodes(records), std::string("\x00\x41\x00\x42", 4));
        EXPECT_TRUE(font->SplitIntoGlyphs("", spacing, other).empty());
        EXPECT_TRUE(font->SplitIntoGlyphs("\x41", spacing, other).empty());
        // Splitting can answer a string without a complete code with an empty list, but a width
        // has no such answer, so GetWidth throws.
        EXPECT_THROW(font->GetWidth(""), std::out_of_range);
        EXPECT_THROW(font->GetWidth("\x41"), std::out_of_range);
        // Only the first code counts.
        EXPECT_FLOAT_EQ(font->GetWidth(std::string("\x00\x42\x00\x41", 4)), 0.25f);
    }
}

// An embedded encoding CMap of one-byte and two-byte codes: each code is split off by the
// codespace it falls in, measured by its CID's /W width and drawn by its CID.
TEST_F(Type0FontTest, EmbeddedEncodingCMapSplitsCodesOfMixedLengths) {
    // Codes 00 to 7F are one byte long and 8000 to FFFF two. CIDs count up from the start of a
    // range: A is 0x41, 33 past 0x20, so its CID is 1 + 33 = 34, and 0x8141 is one past 0x8140, so
    // its CID is 1001.
    context_.file.Put(7,
                      "<< /Type /CMap /CMapName /Mixed-H >> stream(/CIDInit /ProcSet findresource "
                      "begin 12 dict begin begincmap 2 begincodespacerange <00> <7F> <8000> "
                      "<FFFF> endcodespacerange 1 begincidrange <20> <7E> 1 endcidrange "
                      "1 begincidrange <8140> <817F> 1000 endcidrange endcmap end end)");
    auto font =
        LoadAs<Type0Cff>(Font(Descendant("CIDFontType0", "/W [34 [500] 1001 [250]]"), "7 0 R"));
    ASSERT_NE(font, nullptr);
    // Taken as an identity encoding, the four bytes below would split into two codes instead of
    // three.
    EXPECT_FALSE(font->GetEncodingCMap().IsIdentity());

    // The bytes are 41, 81 41 and 42. The letters after \x81 are written as escapes because A and
    // B are hex digits and would be read as part of the escape before them.
    const std::string shown("A\x81\x41\x42", 4);
    Math::Matrix matrix;
    const auto records = font->SplitIntoGlyphs(shown, GlyphSpacing{0, 0, 100, 10}, matrix);
    struct Expected {
        std::string codes;
        int32_t cid;
        float advance;
    };
    // CIDs 34 and 1001 have their widths in /W, while B is CID 35, which is not listed and takes
    // the default of 1000. At ten times the width, the advances 5, 2.5 and 10 add up to the 17.5
    // checked on the matrix.
    const Expected expected[] = {
        {"A", 34, 5.0f}, {std::string("\x81\x41", 2), 1001, 2.5f}, {"B", 35, 10.0f}};
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].codes, expected[i].codes);
        EXPECT_EQ(records[i].glyphIndex, expected[i].cid);
        EXPECT_FLOAT_EQ(records[i].advance, expected[i].advance);
    }
    EXPECT_FLOAT_EQ(matrix.e(), 17.5f);
    EXPECT_EQ(font->JoinCodes(records), shown);
    // Only the first code of a string is measured.
    EXPECT_FLOAT_EQ(font->GetWidth(std::string("\x81\x41\x41", 3)), 0.25f);
}

TEST_F(Type0FontTest, UnicodeThroughTheCollectionsUcs2CMap) {
    // UniGB-UTF16-H maps U+4E2D to CID 4559 of Adobe-GB1; the UCS2 CMap maps it back.
    auto font = LoadAs<Type0Cff>(Font(Descendant("CIDFontType0", "", "(GB1)"), "/UniGB-UTF16-H"));
    ASSERT_NE(font->GetUcs2CMap(), nullptr);
    EXPECT_EQ(font->GetUcs2CMap()->GetName(), "Adobe-GB1-UCS2");
    const std::string zhong("\x4E\x2D", 2);
    // The code is UTF-16 and the glyph is the CID it maps to. Equal numbers would mean that the
    // code had been taken for a CID, as under Identity-H.
    EXPECT_NE(font->GetGlyphIndex(zhong), 0x4E2D);
    EXPECT_EQ(font->UnicodeOf(zhong), u'\u4E2D');
    EXPECT_EQ(font->CodeOf(u'\u4E2D'), zhong);
    EXPECT_TRUE(font->CanEncode(u'\u4E2D'));
    EXPECT_EQ(font->GetRegistry(), "Adobe");
    EXPECT_EQ(font->GetOrdering(), "GB1");

    // A collection without a UCS2 file answers the CID itself.
    auto unknown = LoadAs<Type0Cff>(Font(Descendant("CIDFontType0", "", "(Nothing)")));
    EXPECT_EQ(unknown->GetUcs2CMap(), nullptr);
    EXPECT_EQ(unknown->UnicodeOf(Code(0x0041)), u'A');
    EXPECT_EQ(unknown->CodeOf(u'A'), std::string("\x00\x41", 2));
    // CodeOf still answers by passing the character's number through as a CID, but without a map
    // from characters that does not count as being able to encode it.
    EXPECT_FALSE(unknown->CanEncode(u'A'));
}

TEST_F(Type0FontTest, ToUnicodeWinsAndStopsTheUcs2CMap) {
    // Maps code 1 to U+0058, X, a value that CID 1 would not give by its own number.
    context_.file.Put(7,
                      "<< >> stream(/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                      "1 begincodespacerange <0000> <FFFF> endcodespacerange "
                      "1 beginbfchar <0001> <0058> endbfchar endcmap end end)");
    auto font = LoadAs<Type0Cff>(
        Font(Descendant("CIDFontType0", "", "(GB1)"), "/Identity-H", "/ToUnicode 7 0 R"));
    // The GB1 ordering has a UCS2 CMap, as the second font below shows. A usable /ToUnicode keeps
    // it from being loaded at all.
    EXPECT_EQ(font->GetUcs2CMap(), nullptr);
    EXPECT_EQ(font->UnicodeOf(Code(1)), u'X');

    // A /ToUnicode that cannot be parsed does not fail the load. It counts as absent, so the
    // collection's UCS2 CMap is back.
    context_.file.Put(6, "<< >> stream(begincmap garbage <<)");
    auto broken = LoadAs<Type0Cff>(
        Font(Descendant("CIDFontType0", "", "(GB1)"), "/Identity-H", "/ToUnicode 6 0 R"));
    EXPECT_NE(broken->GetUcs2CMap(), nullptr);
}

TEST_F(Type0FontTest, NamesStylesAndSubstitutes) {
    auto trueType = LoadAs<Type0TrueType>(Font(Descendant("CIDFontType2", "")));
    // The subset tag "ABCDEF+" is dropped from the name. The descriptor embeds no program, so the
    // face is a standard substitute.
    EXPECT_EQ(trueType->GetName().name, "Gothic");
    EXPECT_EQ(trueType->GetName().kind, kFamilyKindTrueType);
    EXPECT_EQ(trueType->GetProgramSource(), kProgramSourceStandard);
    ASSERT_NE(trueType->GetDescendant().GetGlyphSource(), nullptr);

    // Flags 66: serif and italic.
    auto italic = LoadAs<Type0TrueType>(Font(Descendant("CIDFontType2", "", "(Identity)", "66")));
    // The name Gothic carries no style, so italic, which is style 2, comes from the flags alone.
    EXPECT_EQ(italic->GetStyle(), 2);
    EXPECT_TRUE(italic->IsSerif());

    // The opposite source: /Flags 4 sets neither the serif nor the italic bit, so style 1, bold,
    // has to come from the "-Bold" of the name.
    auto cff = LoadAs<Type0Cff>(
        Font("<< /Subtype /CIDFontType0 /BaseFont /Foo-Bold /CIDSystemInfo << /Registry (Adobe) "
             "/Ordering (Identity) >> /FontDescriptor << /FontName /Foo-Bold /Flags 4 >> >>"));
    EXPECT_EQ(cff->GetName().kind, kFamilyKindType1);
    EXPECT_EQ(cff->GetStyle(), 1);
    EXPECT_FALSE(cff->IsSerif());

    // The descendant answers no text operations itself.
    EXPECT_THROW(cff->GetDescendant().GetWidth("a"), std::logic_error);
}

// Text shown in a clipping mode clips to the run's outline: it must cover what the run paints,
// glyph for glyph, in both descendant kinds.
TEST_F(Type0FontTest, TheRunOutlineCoversWhatTheRunPaints) {
    const std::string fonts[] = {
        Font(Descendant("CIDFontType2", "")),
        Font("<< /Subtype /CIDFontType0 /BaseFont /Foo /CIDSystemInfo << /Registry (Adobe) "
             "/Ordering (Identity) >> /FontDescriptor << /FontName /Foo /Flags 32 >> >>")};
    for (const std::string& text : fonts) {
        SCOPED_TRACE(text);
        auto font = Load(text);
        GlyphRun run;
        // Puts the origin of the run at x 4, y 44 of the 96 by 64 image. The -1 turns the upward y
        // axis of glyph outlines into the downward one of image rows.
        run.matrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 4, 44);
        run.fontSize = 32;
        // Glyphs with contours in the substitute face, side by side.
        for (int32_t glyph = 1; glyph < 400 && run.glyphs.size() < 3; ++glyph) {
            run.glyphs.push_back({glyph, 24.0f});
            if (font->GetPhraseOutline(run) == nullptr ||
                font->GetPhraseOutline(run)->GetPoints().empty())
                run.glyphs.pop_back();
        }
        ASSERT_EQ(run.glyphs.size(), 3u);

        // Copies the alpha of each pixel, row by row; in ARGB32 it is the top byte of the 32-bit
        // value. The first of the locked bits is the row stride in bytes and the second the start
        // of the pixels, so row y begins at start + stride * y. The values are copied out before
        // the unlock, after which the pointer must not be used.
        const auto alphas = [](Graphics::CairoImage& image) {
            std::vector<int> alpha;
            const Graphics::LockedBits bits = image.LockBits(false);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 96; ++x)
                    alpha.push_back(static_cast<int>(
                        reinterpret_cast<const uint32_t*>(bits.second + bits.first * y)[x] >> 24));
            image.UnlockBits();
            return alpha;
        };
        Graphics::CairoImage painted(96, 64, Graphics::kImageFormatArgb32);
        {
            // The inner block ends the surface before alphas locks the image, so no surface is
            // open on the pixels while they are read. The same holds for the filled image.
            Graphics::CairoSurface surface(painted);
            run.brush = surface.CreateBrush(0xFF000000u);
            font->DrawPhrase(surface, run);
        }
        Graphics::CairoImage filled(96, 64, Graphics::kImageFormatArgb32);
        {
            Graphics::CairoSurface surface(filled);
            // Switched on explicitly, so that the edges of the path come out graded, as those of
            // the glyph masks do.
            surface.SetAntialiasing(true);
            surface.SetBrush(surface.CreateBrush(0xFF000000u));
            surface.FillPath(*font->GetPhraseOutline(run));
        }
        // Glyphs are painted through masks and the outline is filled as a path, each smoothed
        // its own way: an edge pixel may differ by a little, where a glyph missing or moved by a
        // pixel leaves pixels inked in one and clear in the other.
        const std::vector<int> paint = alphas(painted);
        const std::vector<int> fill = alphas(filled);
        // Two blank images would agree perfectly, so the number of pixels more than half covered
        // is checked as well as the largest difference. The brush is opaque black, which makes
        // alpha the coverage from 0 to 255: the limit of 48 is under a fifth of it, while a solid
        // stem that is missing from one image differs by about 255.
        size_t ink = 0;
        int most = 0;
        for (size_t i = 0; i < paint.size(); ++i) {
            ink += paint[i] > 127 ? 1 : 0;
            most = std::max(most, std::abs(paint[i] - fill[i]));
        }
        EXPECT_GT(ink, 100u);
        EXPECT_LE(most, 48);
    }
}

// A subset whose /ToUnicode leaves the space out (the space was never shown, as LuaTeX writes
// its maps): the word space is the space of the embedded program, as its character map gives
// it (its advances from the fonts' tables: 1233 and 651 of 2048 units). The same descendant
// without a program, drawn by a substitute, has no space of its own.
TEST_F(Type0FontTest, WordSpaceOfAMapWithoutTheSpaceIsTheEmbeddedProgramsSpace) {
    struct Case {
        const char* file;
        bool embedded;
        float space;
    };
    // The last two rows use the same file and differ only in whether the descriptor refers to it,
    // so the change from 651/2048 to 0 is down to the embedding.
    const Case cases[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", true, 1233.0f / 2048.0f},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true, 651.0f / 2048.0f},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false, 0.0f},
    };
    // Only code 0x29 is mapped, to F. No code gives a space, which the ASSERT_FALSE on CanEncode
    // confirms before the width is measured.
    context_.file.Put(8,
                      "<< >> stream(/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                      "1 begincodespacerange <0000> <FFFF> endcodespacerange "
                      "1 beginbfchar <0029> <0046> endbfchar endcmap end end)");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.embedded ? " embedded" : " not embedded"));
        std::ifstream in(c.file, std::ios::binary);
        // The font file is required: without it the test fails instead of being skipped.
        ASSERT_TRUE(in) << "fonts-dejavu-core is not installed";
        const std::string program((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        context_.file.Put(9, std::make_unique<PDFObjectStream>(std::string_view(program)));
        // The only width listed is 602 for CID 41, the F. In the embedded Sans row the expected
        // 651/2048, about 0.318, differs both from that and from the default of 1.0, so neither
        // can pass for the program's space.
        auto font = LoadAs<Type0TrueType>(
            Font("<< /Subtype /CIDFontType2 /BaseFont /ABCDEF+DejaVu /CIDToGIDMap /Identity "
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                 "/FontDescriptor << /FontName /ABCDEF+DejaVu /Flags 4 " +
                     std::string(c.embedded ? "/FontFile2 9 0 R" : "") + " >> /W [41 [602]] >>",
                 "/Identity-H", "/ToUnicode 8 0 R"));
        ASSERT_FALSE(font->CanEncode(u' '));
        EXPECT_EQ(font->GetProgramSource(),
                  c.embedded ? kProgramSourceOwn : kProgramSourceStandard);
        EXPECT_NEAR(font->GetWordSpaceWidth(), c.space, 1e-3f);  // widths are of 1000 units
    }
}

TEST_F(Type0FontTest, UnloadAndLoadAgain) {
    // The dictionary is stored in the file as object 20 and the font gets a reference to it, so
    // that Reload, which is given only the context, can find it again.
    auto object = ObjectText::Parse(Font(Descendant("CIDFontType2", "/W [1 [500]]")));
    context_.file.Put(20, std::move(object));
    PDFObjectReference reference(20, 0);
    auto font = CreateFontResource(&context_, freeType_, &reference);
    font->Load(&reference, &context_);
    EXPECT_FLOAT_EQ(font->GetWidth(Code(1)), 0.5f);
    font->Unload();
    EXPECT_FALSE(font->IsLoaded());
    // The width after this shows that /W is read anew and not merely that the loaded flag is set.
    // IsLoaded is asserted first, so that no width is asked of an unloaded font.
    font->Reload(&context_);
    ASSERT_TRUE(font->IsLoaded());
    EXPECT_FLOAT_EQ(font->GetWidth(Code(1)), 0.5f);
}

}  // namespace
}  // namespace Core
