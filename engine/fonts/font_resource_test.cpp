/*
 * Checks the font base class through a simple test font, and the font factory through makers that
 * record which of them ran. The font tests put numbered objects into an in-memory file, load a
 * font whose dictionary may refer to them, and compare what it decodes, encodes, measures and
 * saves. The factory tests leave their fonts unloaded and look at the class chosen, the maker
 * called and the exact error texts. Expected values are worked out from the maps and widths
 * written in the dictionaries, so changing one means changing the other.
 */
#include "engine/fonts/font_resource.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>

#include "engine/fonts/font_cmap.h"
#include "engine/fonts/font_factory.h"
#include "engine/fonts/glyph_text.h"
#include "engine/fonts/test_simple_font.h"
#include "engine/render/colour/test_resource_context.h"

namespace Core {
namespace {

using Testing::ObjectText;
using Testing::TestResourceContext;
using Testing::TestSimpleFont;

// A ToUnicode map: A -> "B", B -> nothing, C -> U+263A.
constexpr const char* kToUnicode =
    "<< >> stream(/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
    "1 begincodespacerange <00> <FF> endcodespacerange "
    "3 beginbfchar <41> <0042> <42> <> <43> <263A> endbfchar endcmap end end)";

// /Widths counts from /FirstChar in thousandths of the font size: code 32 (space) is 250, 33 (!)
// is 300 and 34 is 400, so a space measures 0.25.
constexpr const char* kWinAnsiFont =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Test /Encoding /WinAnsiEncoding "
    "/FirstChar 32 /LastChar 34 /Widths [250 300 400] >>";

class FontResourceTest : public ::testing::Test {
protected:
    // The parsed object dies on return; the font can still save itself afterwards because DoLoad
    // kept a clone.
    std::shared_ptr<TestSimpleFont> LoadDirect(const std::string& text) {
        auto font = std::make_shared<TestSimpleFont>(freeType_);
        auto object = ObjectText::Parse(text);
        font->Load(object.get(), &context_);
        return font;
    }

    // A member of the fixture, so that it outlives the fonts of a test body, which refer to this
    // very library.
    CFree_Type freeType_;
    TestResourceContext context_;
};

TEST_F(FontResourceTest, ToUnicodeWinsOverTheEncodingForTheCodesItMaps) {
    // Has to be in the file before the font loads, since DoLoad resolves /ToUnicode and parses the
    // map at once.
    context_.file.Put(5, kToUnicode);
    auto font = LoadDirect(
        "<< /Subtype /Type1 /BaseFont /T /Encoding /WinAnsiEncoding /ToUnicode 5 0 R "
        "/FirstChar 0 /LastChar 0 /Widths [0] >>");
    ASSERT_NE(font->GetToUnicode(), nullptr);
    // The byte 0x41 is mapped to <0042>; the encoding alone would have answered A.
    EXPECT_EQ(font->UnicodeOf("A"), u'B');
    // A code mapped to nothing, or left out, is the encoding's: a map need not list them all.
    EXPECT_EQ(font->UnicodeOf("B"), u'B');
    EXPECT_EQ(font->UnicodeOf("C"), u'\u263A');
    // The map has no entry for 0x44, so the unit stays 0 and UnicodeOf goes on to the encoding.
    EXPECT_EQ(font->UnicodeOf("D"), u'D');
    EXPECT_EQ(font->UnicodeForCode("D"), u'D');
    // Encoding runs the map backwards: U+263A is the target of <43>, whose byte is C.
    EXPECT_EQ(font->CodeOf(u'\u263A'), "C");
    EXPECT_TRUE(font->CanEncode(u'\u263A'));
    // Through the map only: the encoding's code for D does not count.
    EXPECT_EQ(font->CodeOf(u'D'), std::string("\x00\x44", 2));
    // Decoding falls back to the encoding but EncodedCode does not: once a map is loaded it alone
    // answers, so D can be read from a string yet not written to one.
    EXPECT_FALSE(font->CanEncode(u'D'));
}

TEST_F(FontResourceTest, BrokenToUnicodeLeavesTheFontUsable) {
    // In turn a name of no known CMap, an object of the wrong kind, a stream cut off inside its
    // code space range, and a reference leading on to object 99, which is never put in the file.
    const char* broken[] = {
        "/NoSuchCMapName",
        "5",
        "<< >> stream(begincmap 1 begincodespacerange <00> endcmap)",
        "99 0 R",
    };
    for (const char* entry : broken) {
        // Each round replaces object 6 and loads a new font, so no map can linger from the round
        // before.
        context_.file.Put(6, entry);
        auto font = LoadDirect(
            "<< /Subtype /Type1 /BaseFont /T /Encoding /WinAnsiEncoding /ToUnicode 6 0 R "
            "/FirstChar 65 /LastChar 65 /Widths [722] >>");
        EXPECT_TRUE(font->IsLoaded()) << entry;
        EXPECT_EQ(font->GetToUnicode(), nullptr) << entry;
        EXPECT_EQ(font->UnicodeOf("A"), u'A') << entry;
        // The widths do not depend on the map: 722 thousandths for code 65 is 0.722.
        EXPECT_FLOAT_EQ(font->GetWidth("A"), 0.722f) << entry;
    }
}

TEST_F(FontResourceTest, CodeOfFallsBackToTheTwoBytesOfTheValue) {
    auto font = LoadDirect(kWinAnsiFont);
    EXPECT_EQ(font->CodeOf(u'!'), "!");
    EXPECT_TRUE(font->CanEncode(u'!'));
    // U+0416 splits into 0x04 and 0x16. Neither byte is zero, so a plain literal holds them; a
    // value below U+0100 has a zero high byte and needs a string built with its length.
    EXPECT_EQ(font->CodeOf(u'\u0416'), "\x04\x16");
    EXPECT_FALSE(font->CanEncode(u'\u0416'));
    // Code 65 lies beyond /LastChar 34 and still counts as encodable: the encoding decides this,
    // not the range of the widths.
    EXPECT_EQ(font->CodeOf(u'\u0041'), "A");
}

TEST_F(FontResourceTest, SpaceWidthMeasuresTheCodeOfASpace) {
    auto font = LoadDirect(kWinAnsiFont);
    EXPECT_FLOAT_EQ(font->GetSpaceWidth(), 0.25f);
    // A font that cannot encode a space measures the code 0x00 0x20, which is code 0.
    auto symbol = LoadDirect(
        "<< /Subtype /Type1 /BaseFont /S /Encoding /Symbol /FirstChar 0 /LastChar 1 "
        "/Widths [700 800] >>");
    EXPECT_EQ(symbol->CodeOf(u' '), std::string("\x00\x20", 2));
    // Only the first byte is measured, so the 0x20 after it plays no part: code 0 is the first
    // entry, 700 thousandths, or 0.7.
    EXPECT_FLOAT_EQ(symbol->GetSpaceWidth(), 0.7f);
}

TEST_F(FontResourceTest, SavedObjectIsTheReferenceOrAFreshClone) {
    auto direct = LoadDirect(kWinAnsiFont);
    std::unique_ptr<PDFObject> first = direct->Save(&context_);
    std::unique_ptr<PDFObject> second = direct->Save(&context_);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetType(), EPOT_Dictionary);
    // DoSave clones at each call, so the caller owns what it gets and may change it without
    // touching the font or an earlier result.
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), direct->GetFontObject());
    EXPECT_TRUE(first->IsEqual(direct->GetFontObject()));
    EXPECT_FALSE(direct->HasReference());

    const PDFObjectReference reference = context_.file.Put(12, kWinAnsiFont);
    auto indirect = std::make_shared<TestSimpleFont>(freeType_);
    // A reference object of its own with the same number and generation; the font is loaded
    // through it rather than through the dictionary.
    PDFObjectReference copy(reference.GetObjectNumber(), reference.GetGeneration());
    indirect->Load(&copy, &context_);
    std::unique_ptr<PDFObject> saved = indirect->Save(&context_);
    ASSERT_NE(saved, nullptr);
    // With a reference at hand DoSave returns that and not the dictionary, so the saved font still
    // points at object 12 instead of repeating its contents.
    ASSERT_EQ(saved->GetType(), EPOT_Reference);
    EXPECT_EQ(static_cast<PDFObjectReference&>(*saved).GetObjectNumber(), 12u);
}

TEST_F(FontResourceTest, LoadReadsOnceAndUnloadKeepsTheMapForTheNextLoad) {
    context_.file.Put(5, kToUnicode);
    const PDFObjectReference reference = context_.file.Put(
        20,
        "<< /Subtype /Type1 /BaseFont /T /ToUnicode 5 0 R /FirstChar 65 /LastChar 65 "
        "/Widths [600] >>");
    auto font = std::make_shared<TestSimpleFont>(freeType_);
    PDFObjectReference object(reference.GetObjectNumber(), 0);
    font->Load(&object, &context_);
    font->Load(&object, &context_);
    // The counter goes up once for each load that does its work, so 1 after two calls shows that
    // the second Load returned early.
    EXPECT_EQ(font->descriptionsFromBaseFont, 1);
    EXPECT_FLOAT_EQ(font->GetWidth("A"), 0.6f);

    font->Unload();
    EXPECT_FALSE(font->IsLoaded());
    EXPECT_EQ(font->GetEncoding(), nullptr);
    EXPECT_TRUE(font->GetWidths().widths.empty());
    // Unload empties the encoding and the list of widths, but the first code and the map stay
    // behind.
    EXPECT_EQ(font->GetWidths().firstChar, 65);
    EXPECT_NE(font->GetToUnicode(), nullptr);
    // Works without an encoding because the map knows 0x41, and UnicodeOf returns before it would
    // ask the encoding.
    EXPECT_EQ(font->UnicodeOf("A"), u'B');

    font->Load(&object, &context_);
    EXPECT_TRUE(font->IsLoaded());
    EXPECT_EQ(font->descriptionsFromBaseFont, 2);
    EXPECT_FLOAT_EQ(font->GetWidth("A"), 0.6f);
}

TEST_F(FontResourceTest, AFailedLoadLeavesTheFontUnloadedWithWhatWasStored) {
    context_.file.Put(5, kToUnicode);
    auto font = std::make_shared<TestSimpleFont>(freeType_);
    auto object =
        ObjectText::Parse("<< /Subtype /Type1 /ToUnicode 5 0 R /FontDescriptor << /Flags 4 >> >>");
    // The exception comes out of LoadFont. DoLoad has stored the clone of the object and the map
    // by then and does not roll them back, which the two checks for non-null below rely on.
    EXPECT_THROW(font->Load(object.get(), &context_), std::runtime_error);
    EXPECT_FALSE(font->IsLoaded());
    EXPECT_NE(font->GetToUnicode(), nullptr);
    EXPECT_NE(font->GetFontObject(), nullptr);

    // The same font is loaded again, as a failed load does not bar another. This time Require
    // rejects the object, before any entry is looked up.
    auto number = ObjectText::Parse("5");
    try {
        font->Load(number.get(), &context_);
        ADD_FAILURE() << "a number loaded as a font";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Bad object type");
    }
}

TEST_F(FontResourceTest, OnlyType3FontsUpdateGlyphDescriptions) {
    auto font = LoadDirect(kWinAnsiFont);
    EXPECT_FALSE(font->IsType3());
    EXPECT_EQ(font->GetProgramSource(), kProgramSourceOwn);
    EXPECT_EQ(font->GetKind(), Resource::kFont);
    // Only std::logic_error is caught here, so an exception of an unrelated type would leave the
    // test body and fail it.
    try {
        alignas(std::max_align_t) unsigned char resources[64] = {};
        font->UpdateGlyphDescription(*reinterpret_cast<PageResources*>(resources));
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "UpdateGlyphDescription called for non Type3 font.");
    }
}

TEST(FontFactory, ClassFromSubtype) {
    struct Case {
        const char* font;
        FontClass expected;
    };
    // The comparison is exact, so /Type1C and /truetype fall through to kType1. The empty second
    // descendant would throw for its missing /Subtype if it were read, which shows that the first
    // alone counts.
    const Case cases[] = {
        {"<< /Subtype /Type1 >>", FontClass::kType1},
        {"<< /Subtype /MMType1 >>", FontClass::kType1},
        {"<< /Subtype /TrueType >>", FontClass::kTrueType},
        {"<< /Subtype /Type3 >>", FontClass::kType3},
        {"<< /Subtype /OpenType >>", FontClass::kType1},
        {"<< /Subtype /Type1C >>", FontClass::kType1},
        {"<< /Subtype /truetype >>", FontClass::kType1},
        {"<< /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType0 >>] >>",
         FontClass::kType0OverCIDFontType0},
        {"<< /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType2 >> << >>] >>",
         FontClass::kType0OverCIDFontType2},
        {"<< /Subtype /Type0 /DescendantFonts 3 0 R >>", FontClass::kType0OverCIDFontType2},
        {"1 0 R", FontClass::kTrueType},
    };
    Testing::MemoryFile file;
    file.Put(1, "<< /Subtype /TrueType >>");
    // Makes the /DescendantFonts 3 0 R case go through two references: object 3 is the array, and
    // its only element leads to the dictionary in object 4.
    file.Put(3, "[4 0 R]");
    file.Put(4, "<< /Subtype /CIDFontType2 >>");
    for (const Case& c : cases) {
        auto object = ObjectText::Parse(c.font);
        EXPECT_EQ(ChooseFontClass(*object, file), c.expected) << c.font;
    }
}

// The class whose maker ran last in MakersOfEveryClass.
FontClass madeClass = FontClass::kType1;

// A maker is a plain function pointer and cannot capture anything, so the class is a template
// argument and is reported through madeClass. Every instance makes the same TestSimpleFont; the
// tag alone tells them apart.
template <FontClass C>
std::shared_ptr<FontResource> MakeTagged(CFree_Type& freeType) {
    madeClass = C;
    return std::make_shared<TestSimpleFont>(freeType);
}

// Set returns the table itself, which lets the calls chain. A class left out here would keep its
// null entry and be refused by CreateFontResource.
FontMakers MakersOfEveryClass() {
    FontMakers makers;
    makers.Set(FontClass::kType1, MakeTagged<FontClass::kType1>)
        .Set(FontClass::kTrueType, MakeTagged<FontClass::kTrueType>)
        .Set(FontClass::kType3, MakeTagged<FontClass::kType3>)
        .Set(FontClass::kType0OverCIDFontType0, MakeTagged<FontClass::kType0OverCIDFontType0>)
        .Set(FontClass::kType0OverCIDFontType2, MakeTagged<FontClass::kType0OverCIDFontType2>);
    return makers;
}

TEST(FontFactory, MakesAnUnloadedFontOfTheChosenClassWithTheCallersLibrary) {
    const std::pair<const char*, FontClass> cases[] = {
        {"<< /Subtype /TrueType >>", FontClass::kTrueType},
        {"<< /Subtype /Type3 >>", FontClass::kType3},
        {"<< /Subtype /Type1C >>", FontClass::kType1},
        {"<< /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType0 >>] >>",
         FontClass::kType0OverCIDFontType0},
        {"<< /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType2 >>] >>",
         FontClass::kType0OverCIDFontType2},
    };
    CFree_Type freeType;
    TestResourceContext context;
    const FontMakers makers = MakersOfEveryClass();
    for (const auto& [text, expected] : cases) {
        auto object = ObjectText::Parse(text);
        // Starts from a class other than the expected one, so a maker that never ran cannot pass
        // on a leftover value: kTrueType when kType1 is expected, kType1 otherwise.
        madeClass = expected == FontClass::kType1 ? FontClass::kTrueType : FontClass::kType1;
        auto font = std::dynamic_pointer_cast<TestSimpleFont>(
            CreateFontResource(&context, freeType, object.get(), makers));
        ASSERT_NE(font, nullptr) << text;
        EXPECT_EQ(madeClass, expected) << text;
        EXPECT_FALSE(font->IsLoaded()) << text;
        // Compares addresses: the font must use the caller's library itself, not another one like
        // it.
        EXPECT_EQ(&font->GetFreeType(), &freeType) << text;
    }
    // A class without a maker is reported by its name.
    FontMakers withoutTrueType = makers;
    // The table is copied by value with its array, so clearing the entry here leaves the one in
    // makers in place.
    withoutTrueType.Set(FontClass::kTrueType, nullptr);
    auto trueType = ObjectText::Parse("<< /Subtype /TrueType >>");
    try {
        CreateFontResource(&context, freeType, trueType.get(), withoutTrueType);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Font kind not available: TrueType");
    }
    // A null object is refused before its class is looked for.
    EXPECT_THROW(CreateFontResource(&context, freeType, nullptr, makers), std::runtime_error);
}

TEST(FontFactory, Failures) {
    struct Case {
        const char* font;
        const char* message;
    };
    // A missing entry and a null one differ: without /Subtype the error names the key, while
    // /Subtype null is present but of the wrong kind. The string (Type1) fails likewise, as only a
    // name will do. Inside a Type0 font the same rules hold for the array and for its first
    // element.
    const Case cases[] = {
        {"<< /Type /Font >>", "Dictionary have not entry: Subtype"},
        {"<< /Subtype (Type1) >>", "Bad object type"},
        {"<< /Subtype null >>", "Bad object type"},
        {"[/Type1]", "Bad object type"},
        {"2 0 R", "Bad object type"},
        {"<< /Subtype /Type0 >>", "Dictionary have not entry: DescendantFonts"},
        {"<< /Subtype /Type0 /DescendantFonts << >> >>", "Bad object type"},
        {"<< /Subtype /Type0 /DescendantFonts [5] >>", "Bad object type"},
        {"<< /Subtype /Type0 /DescendantFonts [<< >>] >>", "Dictionary have not entry: Subtype"},
        {"<< /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType3 >>] >>",
         "Unknown Descendant Font"},
        {"<< /Subtype /Type0 /DescendantFonts [<< /Subtype /Type1 >>] >>",
         "Unknown Descendant Font"},
    };
    // Left empty, so that 2 0 R leads to no object and is refused as not being a dictionary.
    Testing::MemoryFile file;
    CFree_Type freeType;
    TestResourceContext context;
    for (const Case& c : cases) {
        auto object = ObjectText::Parse(c.font);
        try {
            ChooseFontClass(*object, file);
            ADD_FAILURE() << c.font << " gave a class";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.font;
        }
        // The same message must come through the factory, because the class is chosen before the
        // table of makers is consulted.
        try {
            CreateFontResource(&context, freeType, object.get());
            ADD_FAILURE() << c.font << " gave a font";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.font;
        }
    }
    auto empty = ObjectText::Parse("<< /Subtype /Type0 /DescendantFonts [] >>");
    // Kept out of the table above because std::out_of_range is not a std::runtime_error and would
    // pass its catch clauses by. It comes from taking element 0 of the empty array.
    EXPECT_THROW(ChooseFontClass(*empty, file), std::out_of_range);
}

// A map of two-byte codes for a simple font (as groff writes them), with ligatures of two and
// three letters; and the names of an encoding for ligatures.
TEST_F(FontResourceTest, GlyphsKeepTheWholeTextOfTheirCode) {
    // The array in beginbfrange gives one text to each code in turn: <008b> gets 0066 0066, or ff,
    // and <008c> gets 0066 0066 0069, or ffi.
    context_.file.Put(5,
                      "<< >> stream(/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                      "1 begincodespacerange <0000> <FFFF> endcodespacerange "
                      "1 beginbfrange <008b> <008c> [<00660066> <006600660069>] endbfrange "
                      "1 beginbfchar <0041> <0042> endbfchar endcmap end end)");
    // /Differences names codes from 1 upwards: 1 is fi, 2 is f_f_l, 3 is the uni name and 4 is
    // ffi. The map covers none of them, so they are read by name.
    auto font = LoadDirect(
        "<< /Subtype /Type1 /BaseFont /T /Encoding << /BaseEncoding /WinAnsiEncoding "
        "/Differences [1 /fi /f_f_l /uni00660066006C /ffi] >> /ToUnicode 5 0 R "
        "/FirstChar 0 /LastChar 0 /Widths [0] >>");
    ASSERT_NE(font->GetToUnicode(), nullptr);
    struct Case {
        std::string code;
        char16_t unit;
        std::u16string text;  // what the glyph reads as
    };
    // The unit is the one UTF-16 value UnicodeOf returns. For a text of several letters it is the
    // first of them, and for a ligature with a value of its own it is that value, so the whole
    // text has to travel beside it.
    const Case cases[] = {
        {"A", u'B', u"B"},         // the map's two-byte code <0041>
        {"C", u'C', u"C"},         // left out by the map: the encoding's
        {"\x8b", u'f', u"ff"},     // <008b>
        {"\x8c", u'f', u"ffi"},    // one code, three letters
        {"\x01", 0xFB01, u"fi"},   // the presentation form's letters
        {"\x02", u'f', u"ffl"},    // a name of components
        {"\x03", u'f', u"ffl"},    // a "uni" name of three values
        {"\x04", 0xFB03, u"ffi"},  // the glyph list's ligature
        {"\x05", 0, u"\uFFFD"},    // no name: never a NUL
    };
    for (const Case& c : cases) {
        GlyphText text;
        EXPECT_EQ(font->UnicodeOf(c.code, text), c.unit) << c.code;
        std::u16string read;
        // For code 1 the unit is U+FB01, yet fi is appended, since the letters come from the
        // GlyphText. For code 5 the unit is 0 and U+FFFD is appended in its place.
        AppendGlyphText(read, font->UnicodeOf(c.code, text), text);
        EXPECT_EQ(read, c.text) << c.code;
    }
}

// Bitmap fonts made from TeX's name their glyphs by number only ("a65", "x42"): where the number
// is the code itself, in decimal or hexadecimal, the code reads as its ASCII character.
TEST_F(FontResourceTest, NamesThatNumberTheirCodeReadAsTheCode) {
    // A number in /Differences sets the code for the names after it: a65 is 65, x42 is 66
    // (hexadecimal 42), C67 is 67, g7 is 68, a1 is 69 and xyz is 70; then 32 starts over for a32.
    auto font = LoadDirect(
        "<< /Subtype /Type1 /BaseFont /T /Encoding << /Differences [65 /a65 /x42 /C67 /g7 /a1 "
        "/xyz 32 /a32] >> /FirstChar 0 /LastChar 0 /Widths [0] >>");
    struct Case {
        std::string code;
        std::u16string text;
    };
    // The number in a32 does equal its code, and the name is still not read as a space. Where a
    // name tells nothing, the reader gets U+FFFD rather than a guessed letter.
    const Case cases[] = {
        {"A", u"A"},                         // decimal
        {"B", u"B"},                         // hexadecimal
        {"C", u"C"},                         // a capital letter before the number
        {"D", u"\uFFFD"},                    // a number that is not the code
        {"E", u"\uFFFD"}, {"F", u"\uFFFD"},  // no number
        {" ", u"\uFFFD"},                    // below the printable codes
    };
    // These fonts have no /ToUnicode, so UnicodeOf goes straight to the encoding and its names.
    for (const Case& c : cases) {
        GlyphText text;
        std::u16string read;
        AppendGlyphText(read, font->UnicodeOf(c.code, text), text);
        EXPECT_EQ(read, c.text) << c.code;
    }
}

}  // namespace
}  // namespace Core
