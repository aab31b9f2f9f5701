/*
 * Builds simple fonts from small PDF dictionaries written as text and checks what loading makes of
 * them: descriptor values, widths, encodings, Unicode in both directions, and splitting and
 * joining of codes. Nearly every test goes through one fixture, which parses the text, loads it
 * into a TestSimpleFont against a shared resource context and hands the font back for queries.
 * Indirect references such as "7 0 R" are answered by the context's file, so a test puts the
 * object there before it loads the font. Most tests are tables of cases, each loading a font of
 * its own, and the failure output names the case.
 */
#include "engine/fonts/simple_font_resource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/fonts/test_simple_font.h"
#include "engine/render/colour/test_resource_context.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using Testing::ObjectText;
using Testing::TestResourceContext;
using Testing::TestSimpleFont;

// System fonts, read from disk by EmbeddedProgramsOpenAsFaces alone; that test fails at its
// assertions on a machine without them.
const std::string kNimbusRomanT1 = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// GoogleTest makes a new fixture for each test, so objects put into the context's file under a
// number do not carry over, and two tests may use the same number.
class SimpleFontTest : public ::testing::Test {
protected:
    // The parsed dictionary dies when this returns, so whatever a test asks of the font afterwards
    // is answered without it. Exceptions from loading pass through to the caller, which LoadError
    // relies on.
    std::shared_ptr<TestSimpleFont> Load(const std::string& text) {
        auto font = std::make_shared<TestSimpleFont>(freeType_);
        auto object = ObjectText::Parse(text);
        font->Load(object.get(), &context_);
        return font;
    }
    // Gives the message of a failed load. "loaded" stands for success, so a case that unexpectedly
    // loads shows up as a plain mismatch of strings. Only std::runtime_error and its descendants
    // are caught; another exception type reaches GoogleTest and fails the test.
    std::string LoadError(const std::string& text) {
        try {
            Load(text);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "loaded";
    }
    // A font with the descriptor entries and default widths around them.
    static std::string WithDescriptor(const std::string& entries) {
        // /BaseFont and a complete set of width entries are there so that loading gets past them:
        // a descriptor without /BaseFont is an error, and missing widths lead to DefaultWidths,
        // which throws. A case can then vary the descriptor entries alone.
        return "<< /Subtype /Type1 /BaseFont /F /FirstChar 32 /LastChar 32 /Widths [250] "
               "/FontDescriptor << " +
               entries + " >> >>";
    }

    // Each font is constructed with a reference to this object. As a fixture member it outlives
    // the fonts, which are locals of the test bodies.
    CFree_Type freeType_;
    TestResourceContext context_;
};

TEST_F(SimpleFontTest, DescriptorFlags) {
    struct Case {
        int flags;
        bool serif, symbolic, italic;
    };
    // The bits that matter are 2 for serif, 4 for symbolic and 64 for italic: 70 = 64 + 4 + 2 sets
    // all three. Higher bits must not disturb them, as in 131104 = 131072 + 32 (none of the three)
    // and 131076 = 131072 + 4 (symbolic only). -1 has every bit set and is accepted as it is.
    const Case cases[] = {
        {32, false, false, false},    {70, true, true, true},   {2, true, false, false},
        {4, false, true, false},      {64, false, false, true}, {131104, false, false, false},
        {131076, false, true, false}, {-1, true, true, true},
    };
    for (const Case& c : cases) {
        auto font = Load(WithDescriptor("/Flags " + std::to_string(c.flags)));
        const FontDescription& description = *font->GetDescription();
        EXPECT_EQ(description.serif, c.serif) << c.flags;
        EXPECT_EQ(description.symbolic, c.symbolic) << c.flags;
        EXPECT_EQ(description.italic, c.italic) << c.flags;
        EXPECT_EQ(font->IsSerif(), c.serif) << c.flags;
        EXPECT_EQ(font->GetSerifFlag(), c.serif) << c.flags;
    }
}

TEST_F(SimpleFontTest, AscentAndDescent) {
    struct Case {
        const char* entries;
        float ascent, descent;
    };
    // Values are in thousandths of an em. An ascent or descent of 0 counts like an absent one and
    // gives way to the box: ascent 0 takes the top, 900, so 0.9; descent 0 takes the bottom, -300,
    // so -0.3. Nonzero entries win over the box (734 and -177). A positive descent is negated
    // beside a positive ascent (150 gives -0.15) but kept where the ascent is negative (-700 with
    // 200).
    const Case cases[] = {
        {"/Ascent 0 /FontBBox [-100 -200 1000 900]", 0.9f, -0.2f},
        {"/Ascent -700 /Descent 200", -0.7f, 0.2f},
        {"/Ascent 734 /Descent -177 /FontBBox [0 -300 900 800]", 0.734f, -0.177f},
        {"/Ascent 800 /Descent 0 /FontBBox [0 -300 900 1000]", 0.8f, -0.3f},
        {"/Ascent 800 /Descent 150", 0.8f, -0.15f},
        {"/FontBBox [1000 900 -100 -200]", 0.9f, -0.2f},  // the box is normalised
        {"/Ascent 718.5 /Descent -207.25", 0.7185f, -0.20725f},
        {"", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        auto font = Load(WithDescriptor(std::string("/Flags 32 ") + c.entries));
        EXPECT_NEAR(font->GetAscent(), c.ascent, 1e-6) << c.entries;
        EXPECT_NEAR(font->GetDescent(), c.descent, 1e-6) << c.entries;
    }
}

TEST_F(SimpleFontTest, DescriptorNamesAndMissingWidth) {
    auto font = Load(WithDescriptor(
        "/Flags 32 /FontName /ABCDEF+Minion /FontFamily (Minion Pro) /MissingWidth 333"));
    // The subset prefix before the plus sign stays part of the name.
    EXPECT_EQ(font->GetDescription()->fontName, "ABCDEF+Minion");
    EXPECT_EQ(font->GetDescription()->family, "Minion Pro");
    // The missing width is kept unscaled, as written. WidthOfCode takes it through the font matrix
    // at lookup, whereas the entries of /Widths are already scaled once the font is loaded;
    // scaling it here as well would shrink it twice.
    EXPECT_FLOAT_EQ(font->GetDescription()->missingWidth, 333.0f);
    EXPECT_EQ(font->GetDescription()->program.kind, kFontProgramNone);
    // A name of the wrong kind, or none, is no error.
    EXPECT_EQ(Load(WithDescriptor("/Flags 32 /FontName 12"))->GetDescription()->fontName, "");
    EXPECT_EQ(Load(WithDescriptor("/Flags 32"))->GetDescription()->fontName, "");
}

TEST_F(SimpleFontTest, LoadFailures) {
    struct Case {
        const char* font;
        const char* message;
    };
    // /BaseFont is demanded once there is a descriptor; the last case has neither and gets as far
    // as the widths. /Flags must be an integer, so 4.0 is refused although /Ascent takes reals,
    // and a null /Flags is a wrong type, not a missing entry. The messages are compared in full,
    // so rewording one in the loader breaks its case here.
    const Case cases[] = {
        {"<< /Subtype /Type1 /FontDescriptor << /Flags 32 >> /FirstChar 0 /LastChar 0 "
         "/Widths [1] >>",
         "font without BaseFont entry"},
        {"<< /Subtype /Type1 /BaseFont (F) /FirstChar 0 /LastChar 0 /Widths [1] >>",
         "Bad object type"},
        {"<< /Subtype /Type1 /BaseFont /F /FontDescriptor 5 >>", "Bad object type"},
        {"<< /Subtype /Type1 /BaseFont /F /FontDescriptor << >> >>",
         "Dictionary have not entry: Flags"},
        {"<< /Subtype /Type1 /BaseFont /F /FontDescriptor << /Flags null >> >>", "Bad object type"},
        {"<< /Subtype /Type1 /BaseFont /F /FontDescriptor << /Flags 4.0 >> >>", "Bad object type"},
        {"<< /Subtype /Type1 /BaseFont /F /FontDescriptor << /Flags 4 /FontBBox 5 >> >>",
         "Bad object type"},
        {"<< /Subtype /Type1 /BaseFont /F /FontDescriptor << /Flags 4 /Ascent /x >> >>",
         "Bad object type"},
        {"<< /Subtype /Type1 /BaseFont /F /FontDescriptor << /Flags 4 /FontFamily /x >> >>",
         "Bad object type"},
        {"<< /Subtype /Type1 /BaseFont /F /FontDescriptor << /Flags 4 /FontFile << >> >> >>",
         "Bad object type"},
        {"<< /Subtype /Type1 /BaseFont /F /FontDescriptor << /Flags 4 /FontFile3 << >> "
         "stream(x) >> >>",
         "Dictionary have not entry: Subtype"},
        {"<< /Subtype /Type1 /BaseFont /F /Encoding 5 /FirstChar 0 /LastChar 0 /Widths [1] >>",
         "Bad Encoding entry in Font dictionary"},
        {"<< /Subtype /Type1 /BaseFont /F /FirstChar 32 /LastChar 33 /Widths [500 /x] >>",
         "Bad object type"},
        {"<< /Subtype /Type1 /BaseFont /F /FirstChar 32.0 /LastChar 33 /Widths [500] >>",
         "Bad object type"},
        {"<< /Subtype /Type1 /BaseFont /F /FirstChar 32 /LastChar 33 /Widths 5 >>",
         "Bad object type"},
        // Without all three width entries the kind's default widths are asked for.
        {"<< /Subtype /Type1 /BaseFont /F /FirstChar 32 /Widths [500] >>",
         "only Type1 font can have default widths"},
        {"<< /Subtype /Type1 >>", "only Type1 font can have default widths"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadError(c.font), c.message) << c.font;
}

TEST_F(SimpleFontTest, ProgramKinds) {
    struct Case {
        const char* files;
        int32_t kind;
        const char* bytes;
    };
    // The entry decides the kind, except for /FontFile3, where its /Subtype does. With several
    // programs present /FontFile and /FontFile2 each win over /FontFile3, wherever they stand in
    // the dictionary: the /FontFile written second still gives "one". An unknown subtype or a null
    // entry leaves no kind and no bytes.
    const Case cases[] = {
        {"/FontFile << >> stream(one)", kFontProgramType1, "one"},
        {"/FontFile2 << >> stream(two)", kFontProgramTrueType, "two"},
        {"/FontFile3 << /Subtype /Type1C >> stream(cff)", kFontProgramType1C, "cff"},
        {"/FontFile3 << /Subtype /CIDFontType0C >> stream(cid)", kFontProgramCIDFontType0C, "cid"},
        {"/FontFile3 << /Subtype /OpenType >> stream(otf)", kFontProgramOpenType, "otf"},
        {"/FontFile3 << /Subtype /Type3C >> stream(x)", kFontProgramNone, ""},
        {"/FontFile2 << >> stream(two) /FontFile3 << /Subtype /OpenType >> stream(otf)",
         kFontProgramTrueType, "two"},
        {"/FontFile3 << /Subtype /Type1C >> stream(cff) /FontFile << >> stream(one)",
         kFontProgramType1, "one"},
        {"/FontFile null", kFontProgramNone, ""},
    };
    for (const Case& c : cases) {
        auto font = Load(WithDescriptor(std::string("/Flags 4 ") + c.files));
        EXPECT_EQ(font->GetDescription()->program.kind, c.kind) << c.files;
        EXPECT_EQ(font->GetDescription()->program.bytes, c.bytes) << c.files;
        EXPECT_EQ(font->GetGlyphSource(), nullptr) << c.files;  // no real program
    }
}

// A reference to a stream that fails to load costs the font its program but not the load. That
// differs from a /FontFile that is no stream at all, which LoadFailures expects to be refused.
TEST_F(SimpleFontTest, ProgramThatCannotBeDecodedLoadsAsNone) {
    // A stream without data: the file cannot load it.
    context_.file.Put(9, std::make_unique<PDFObjectStream>());
    auto font = Load(WithDescriptor("/Flags 4 /FontFile2 9 0 R"));
    EXPECT_TRUE(font->IsLoaded());
    EXPECT_EQ(font->GetDescription()->program.kind, kFontProgramNone);
    EXPECT_TRUE(font->GetDescription()->program.bytes.empty());

    // Taken after the first font, so that the attempt made for object 9 is not counted against the
    // second one.
    const int loads = context_.file.streamLoads;
    Load(WithDescriptor("/Flags 4 /FontFile3 << /Subtype /Other >> stream(x)"));
    EXPECT_EQ(context_.file.streamLoads, loads);  // an unknown subtype is not read
}

TEST_F(SimpleFontTest, EmbeddedProgramsOpenAsFaces) {
    const std::string type1 = Testing::ScratchFolder::Read(kNimbusRomanT1);
    const std::string trueType = Testing::ScratchFolder::Read(kDejaVu);
    // Assertions rather than expectations: with an empty file the checks below would fail for a
    // reason unrelated to the loader.
    ASSERT_FALSE(type1.empty());
    ASSERT_FALSE(trueType.empty());
    // Objects 30 and 31 are real programs; 32 is 300 bytes of filler that FreeType cannot open.
    context_.file.Put(30, std::make_unique<PDFObjectStream>(type1));
    context_.file.Put(31, std::make_unique<PDFObjectStream>(trueType));
    context_.file.Put(32, std::make_unique<PDFObjectStream>(std::string(300, 'x')));

    auto font = Load(WithDescriptor("/Flags 4 /FontFile 30 0 R"));
    ASSERT_NE(font->GetGlyphSource(), nullptr);
    EXPECT_EQ(font->GetGlyphSource()->FaceKind(), kFaceKindType1OrCff);
    // Without /Encoding the program's own encoding applies.
    EXPECT_EQ(font->GetEncoding()->map, font->GetGlyphSource()->BuiltInEncoding());
    // Goes the whole way from code to glyph name through the program's encoding, then from name to
    // character through the glyph list.
    EXPECT_EQ(font->UnicodeForCode("A"), u'A');
    // Glyph 0 is the one for missing glyphs, so any other index shows that the code found its
    // outline.
    EXPECT_NE(font->GetGlyphIndex("A"), 0);

    auto tt = Load(WithDescriptor("/Flags 32 /FontFile2 31 0 R"));
    ASSERT_NE(tt->GetGlyphSource(), nullptr);
    EXPECT_EQ(tt->GetGlyphSource()->FaceKind(), kFaceKindTrueType);

    // A program FreeType rejects leaves the font without a face; it still loads.
    auto garbage = Load(WithDescriptor("/Flags 4 /FontFile 32 0 R"));
    EXPECT_TRUE(garbage->IsLoaded());
    EXPECT_EQ(garbage->GetGlyphSource(), nullptr);
    // The kind tells what the descriptor carried, not whether it opened. Code that needs a face
    // has to test GetGlyphSource() for null instead of relying on the kind.
    EXPECT_EQ(garbage->GetDescription()->program.kind, kFontProgramType1);
}

TEST_F(SimpleFontTest, WidthsAndTheirRange) {
    // One width for each code from 32 to 126, running from 400 to 494. Since no two are equal, an
    // index off by one changes the result.
    std::string widths95;
    for (int i = 0; i < 95; ++i)
        widths95 += " " + std::to_string(400 + i);
    struct Case {
        std::string font;
        int code;
        float width;
    };
    const std::string descriptor = "/FontDescriptor << /Flags 32 /MissingWidth 250 >>";
    const std::string full =
        "<< /Subtype /Type1 /BaseFont /F /FirstChar 32 /LastChar 126 "
        "/Widths [" +
        widths95 + "] " + descriptor + " >>";
    const std::string ten =
        "<< /Subtype /Type1 /BaseFont /F /FirstChar 32 /LastChar 126 "
        "/Widths [1 2 3 4 5 6 7 8 9 10] " +
        descriptor + " >>";
    const std::string bare = "<< /Subtype /Type1 /FirstChar 32 /LastChar 33 /Widths [500 600] >>";
    const std::string negative =
        "<< /Subtype /Type1 /BaseFont /F /FirstChar -1 /LastChar 3 "
        "/Widths [1 2 3 4 5] " +
        descriptor + " >>";
    const std::string high =
        "<< /Subtype /Type1 /BaseFont /F /FirstChar 250 /LastChar 300 "
        "/Widths [1 2 3 4 5 6 7 8 9 10] " +
        descriptor + " >>";
    const std::string huge =
        "<< /Subtype /Type1 /BaseFont /F /FirstChar 4294967328 "
        "/LastChar 0 /Widths [1 2] " +
        descriptor + " >>";
    const std::string reals =
        "<< /Subtype /Type1 /BaseFont /F /FirstChar 65 /LastChar 66 "
        "/Widths [-250.5 7 0 R] >>";
    // The second width of `reals` refers to this object, so it has to be in place before that font
    // is loaded.
    context_.file.Put(7, "612");
    // In `full` code 126 has index 94, so 494 and 0.494; codes 31 and 127 fall outside and get the
    // missing width. `ten` runs out after code 41, so 42 gets the missing width although /LastChar
    // is 126. `bare` has no descriptor, hence 0. A negative /FirstChar discards the whole table,
    // even for codes 0 to 3. `high` fills 250 to 255 and must not wrap 256 round to 0. `huge`
    // starts at 2^32 + 32, which cut to 32 bits would wrongly match code 32. In `reals` -250.5
    // comes out positive.
    const Case cases[] = {
        {full, 31, 0.25f},   {full, 127, 0.25f},   {full, 126, 0.494f},  {full, 32, 0.4f},
        {ten, 41, 0.01f},    {ten, 42, 0.25f},     {bare, 33, 0.6f},     {bare, 34, 0.0f},
        {bare, 0, 0.0f},     {negative, 0, 0.25f}, {negative, 3, 0.25f}, {high, 250, 0.001f},
        {high, 255, 0.006f}, {high, 0, 0.25f},     {huge, 32, 0.25f},    {reals, 65, 0.2505f},
        {reals, 66, 0.612f},
    };
    for (const Case& c : cases) {
        auto font = Load(c.font);
        // Codes above 127 become negative where char is signed; FirstCode turns the byte back into
        // 0 to 255 before the lookup.
        EXPECT_NEAR(font->GetWidth(std::string(1, static_cast<char>(c.code))), c.width, 1e-6)
            << c.font << " code " << c.code;
    }
    EXPECT_NEAR(Load(full)->GetWidth(""), 0.25f, 1e-6);    // code 0
    EXPECT_EQ(Load(high)->GetWidths().widths.size(), 6u);  // only codes up to 255
    EXPECT_EQ(Load(ten)->GetWidths().firstChar, 32);
}

// The width that tells words apart, in ems: the space's own, else the missing width where it
// is no wider than the font's letters (n, then o, e, a, 0), else none (callers take a third of
// an em).
TEST_F(SimpleFontTest, WordSpaceWithoutAWidthForTheSpace) {
    // Codes 32 to 126 all `letters` wide, the space `space` wide.
    const auto font = [](int space, int letters, const std::string& missing) {
        // /FirstChar is 32, so the space's width has to come first in the array, followed by those
        // of codes 33 to 126.
        std::string widths = std::to_string(space);
        for (int code = 33; code <= 126; ++code)
            widths += " " + std::to_string(letters);
        return "<< /Subtype /Type1 /BaseFont /F /FirstChar 32 /LastChar 126 /Widths [" + widths +
               "] /FontDescriptor << /Flags 32 /MissingWidth " + missing + " >> >>";
    };
    struct Case {
        const char* what;
        std::string font;
        float space;
    };
    // A space entry of 0 counts as no width of its own, which is what brings the missing width
    // into play. It may be as wide as the letters (600 against 600 gives 0.6) but no wider (1000
    // against 500 gives 0). In the last case the 600 belongs to code 33, which is not among the
    // letters compared, so nothing speaks against the 1000.
    const Case cases[] = {
        {"a space of its own", font(250, 500, "1000"), 0.25f},
        {"a missing width of an em over letters of half an em", font(0, 500, "1000"), 0.0f},
        {"a missing width as wide as the letters", font(0, 600, "600"), 0.6f},
        {"a missing width narrower than the letters", font(0, 600, "250"), 0.25f},
        // The space outside the widths, which begin at the full stop, as Ghostscript's subsets
        // begin at the first code they show.
        {"a space outside the widths",
         "<< /Subtype /Type1 /BaseFont /F /FirstChar 46 /LastChar 126 /Widths [" +
             [] {
                 // 81 widths, for codes 46 to 126: the letters are covered and the space is not.
                 std::string widths;
                 for (int code = 46; code <= 126; ++code)
                     widths += " 500";
                 return widths;
             }() +
             "] /FontDescriptor << /Flags 32 /MissingWidth 1000 >> >>",
         0.0f},
        // No letter has a width of its own: the missing width is all the font says.
        {"letters outside the widths",
         "<< /Subtype /Type1 /BaseFont /F /FirstChar 32 /LastChar 33 /Widths [0 600] "
         "/FontDescriptor << /Flags 32 /MissingWidth 1000 >> >>",
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(Load(c.font)->GetWordSpaceWidth(), c.space, 1e-6);
    }
}

TEST_F(SimpleFontTest, WidthsFromTheStandardDescriptionWithoutADescriptor) {
    SimpleGlyphsWidths standard;
    standard.firstChar = 65;
    standard.widths = {722.0f};
    auto font = std::make_shared<TestSimpleFont>(freeType_);
    font->standardDescription = std::make_shared<FontDescription>();
    font->standardWidths = standard;
    auto object = ObjectText::Parse(
        "<< /Subtype /Type1 /BaseFont /Times-Roman /FirstChar 65 /LastChar 65 /Widths [/x] >>");
    font->Load(object.get(), &context_);  // unreadable /Widths give way to the standard ones
    // The standard widths pass through the same scaling as widths read from the file: 722 becomes
    // 0.722. Without a standard description an unreadable entry is an error instead, as
    // LoadFailures shows.
    EXPECT_FLOAT_EQ(font->GetWidth("A"), 0.722f);

    // Readable /Widths of its own count without a descriptor too.
    auto own = std::make_shared<TestSimpleFont>(freeType_);
    own->standardDescription = std::make_shared<FontDescription>();
    own->standardWidths = standard;
    auto withWidths = ObjectText::Parse(
        "<< /Subtype /Type1 /BaseFont /Times-Roman /FirstChar 65 /LastChar 65 /Widths [500] >>");
    own->Load(withWidths.get(), &context_);
    EXPECT_FLOAT_EQ(own->GetWidth("A"), 0.5f);

    // With a descriptor the dictionary's widths count.
    auto described = std::make_shared<TestSimpleFont>(freeType_);
    described->standardDescription = std::make_shared<FontDescription>();
    described->standardWidths = standard;
    auto withDescriptor = ObjectText::Parse(
        "<< /Subtype /Type1 /BaseFont /Times-Roman /FirstChar 65 /LastChar 65 /Widths [500] "
        "/FontDescriptor << /Flags 34 >> >>");
    described->Load(withDescriptor.get(), &context_);
    EXPECT_FLOAT_EQ(described->GetWidth("A"), 0.5f);
    // With a descriptor and readable widths there is no call to look up a description by the
    // /BaseFont name, even though this one is a standard font.
    EXPECT_EQ(described->descriptionsFromBaseFont, 0);
}

TEST_F(SimpleFontTest, EncodingEntries) {
    struct Case {
        const char* encoding;
        int code;
        const char* name;  // null: no entry
    };
    // Code 39 tells the tables apart: quoteright in StandardEncoding, quotesingle in
    // WinAnsiEncoding. An unknown name such as /Symbol gives an empty map. Differences without
    // /BaseEncoding lie over the standard table, so 65 stays A; with /StandardEncoding named as
    // the base only the differences remain, so 66 has no entry. Numbering wraps after 255, which
    // puts /b at 0, and of two numbers in a row the later one counts, so /x lands on 20.
    const Case cases[] = {
        {"", 39, "quoteright"},  // StandardEncoding without a program
        {"/Encoding /StandardEncoding", 39, "quoteright"},
        {"/Encoding /WinAnsiEncoding", 39, "quotesingle"},
        {"/Encoding /MacExpertEncoding", 33, "exclamsmall"},
        {"/Encoding /Symbol", 65, nullptr},
        {"/Encoding << /Differences [128 /Adieresis /Aring] >>", 129, "Aring"},
        {"/Encoding << /Differences [128 /Adieresis /Aring] >>", 65, "A"},
        {"/Encoding << /BaseEncoding /StandardEncoding /Differences [65 /B] >>", 66, nullptr},
        {"/Encoding << /BaseEncoding /StandardEncoding /Differences [65 /B] >>", 65, "B"},
        {"/Encoding << /Differences [255 /a /b] >>", 0, "b"},
        {"/Encoding << /Differences [10 20 /x] >>", 10, nullptr},
        {"/Encoding << /Differences [10 20 /x] >>", 20, "x"},
        {"/Encoding null", 39, "quoteright"},
    };
    for (const Case& c : cases) {
        auto font = Load(std::string("<< /Subtype /Type1 /BaseFont /F /FirstChar 0 /LastChar 0 "
                                     "/Widths [0] ") +
                         c.encoding + " >>");
        const EncodingMap& map = font->GetEncoding()->map;
        const auto found = map.find(static_cast<uint8_t>(c.code));
        if (c.name == nullptr)
            EXPECT_EQ(found, map.end()) << c.encoding << " code " << c.code;
        else
            EXPECT_TRUE(found != map.end() && found->second == c.name)
                << c.encoding << " code " << c.code;
    }
}

TEST_F(SimpleFontTest, UnicodeOfCodesAndCodesOfUnicode) {
    // The differences count up from each number: 65 is foo, 66 uni0416, 67 nonbreakingspace, 200
    // Omega and 201 Omegagreek. Other codes keep their WinAnsi names, such as D at 68.
    auto font = Load(
        "<< /Subtype /Type1 /BaseFont /F /FirstChar 0 /LastChar 0 /Widths [0] /Encoding << "
        "/BaseEncoding /WinAnsiEncoding /Differences [65 /foo /uni0416 /nonbreakingspace 200 "
        "/Omega /Omegagreek] >> >>");
    struct Case {
        int code;
        char16_t unicode;
    };
    // "uni0416" has a single group of four digits, so UniNameUnits declines it and
    // GlyphNameToUnicode supplies the bytes 04 and 16. "foo" yields nothing by any route: it is
    // not in the list, has no readable parts, and its "oo" is not a number that could match code
    // 65.
    const Case decode[] = {
        {0x41, 0},       // a name the glyph list does not know
        {0x42, 0x0416},  // uniXXXX names are read by their digits
        {0x43, 0x00A0},  // nonbreakingspace
        {0x44, u'D'},   {0x80, 0x20AC}, {0x95, 0x2022}, {0x7F, 0x2022},
        {0xC8, 0x2126}, {0xC9, 0x03A9}, {0x1F, 0},
    };
    for (const Case& c : decode)
        EXPECT_EQ(font->UnicodeForCode(std::string(1, static_cast<char>(c.code))), c.unicode)
            << c.code;
    // An empty string is read as code 0, which has no name in this encoding.
    EXPECT_EQ(font->UnicodeForCode(""), 0);

    struct Encode {
        char16_t unicode;
        const char* code;
    };
    // The way back compares names, not decoded characters: CodeOfUnicode takes the first name the
    // glyph list has for the value and looks for exactly that name in the encoding. So decoding
    // does not guarantee encoding: 0x42 reads as 0x0416, yet 0x0416 finds no code. The letter A
    // finds none because /foo has taken its place at 65.
    const Encode encode[] = {
        {u'D', "D"},
        {0x2022, "\x7F"},  // the lowest of WinAnsi's bullets
        {0x20AC, "\x80"},
        {0x00A0, ""},  // "nbspace" comes first in the glyph list; the font has
                       // the other
        {0x2126, ""},  // "Ohm" comes before "Omega"
        {0x03A9, "\xC9"},
        {0x0416, ""},
        {u'A', ""},
    };
    for (const Encode& c : encode)
        EXPECT_EQ(font->CodeForUnicode(c.unicode), c.code) << int(c.unicode);
}

TEST_F(SimpleFontTest, SplitAndJoin) {
    std::string widths = "500";
    for (int code = 33; code <= 98; ++code)
        widths += " 500";
    // The widths cover codes 32 to 98, so the space, a and b are each half an em wide.
    auto font = Load(
        "<< /Subtype /Type1 /BaseFont /F /Encoding /WinAnsiEncoding /FirstChar 32 "
        "/LastChar 98 /Widths [" +
        widths + "] >>");
    GlyphSpacing spacing;
    spacing.characterSpacing = 1.0f;
    spacing.wordSpacing = 10.0f;
    spacing.horizontalScaling = 50.0f;
    spacing.fontSize = 12.0f;
    Math::Matrix matrix = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 10, 20);
    const std::vector<GlyphRecord> records = font->SplitIntoGlyphs("a b", spacing, matrix);
    ASSERT_EQ(records.size(), 3u);
    // The advance is (width × size + character spacing + word spacing) × scaling: (0.5 × 12 + 1) ×
    // 50% = 3.5. For the space the word spacing of 10 joins in: (6 + 1 + 10) × 50% = 8.5.
    EXPECT_FLOAT_EQ(records[0].advance, 3.5f);
    EXPECT_FLOAT_EQ(records[1].advance, 8.5f);  // only the space takes the word spacing
    EXPECT_FLOAT_EQ(records[2].advance, 3.5f);
    EXPECT_EQ(records[1].codes, " ");
    EXPECT_EQ(records[0].unicode, u'a');
    EXPECT_EQ(records[1].unicode, u' ');
    EXPECT_FLOAT_EQ(records[2].fontSize, 12.0f);
    // The three advances add up to 15.5 and are applied in the matrix's own space, so its scale of
    // 2 doubles them: 10 + 31 = 41. The scale and the vertical offset stay as they were.
    EXPECT_FLOAT_EQ(matrix.e(), 10.0f + 2.0f * 15.5f);
    EXPECT_FLOAT_EQ(matrix.f(), 20.0f);
    EXPECT_FLOAT_EQ(matrix.a(), 2.0f);
    EXPECT_EQ(font->JoinCodes(records), "a b");
    EXPECT_TRUE(font->SplitIntoGlyphs("", spacing, matrix).empty());

    // Records not made by SplitIntoGlyphs: the middle one has no codes and the last has two.
    // Joining still gives one byte per record, so positions are kept; the empty one becomes a zero
    // byte and the z is dropped. The expected string needs its explicit length because of that
    // zero byte.
    std::vector<GlyphRecord> odd(3);
    odd[0].codes = "x";
    odd[2].codes = "yz";
    EXPECT_EQ(font->JoinCodes(odd), std::string("x\0y", 3));
}

// Glyph names that only number their codes ("a" and the code, as pdfTeX names the glyphs of
// its bitmap fonts): the printable codes stand for themselves, those of T1's accented letters
// too (a233 is é, as pdftotext and mutool read it); the control codes stand for nothing.
TEST_F(SimpleFontTest, NamesThatNumberTheirCodesGiveTheCodesCharacters) {
    // The codes sit on both sides of the limits in StandsForItself: 19 is a control code, 128 and
    // 159 lie in the gap from 0x7F to 0x9F, and 160 is the first code after it. The number in the
    // name is tried as hexadecimal and as decimal: "a69" is 105 in the first reading and 69 in the
    // second, and the second matches its code.
    auto font = Load(
        "<< /Subtype /Type1 /BaseFont /F /FirstChar 0 /LastChar 0 /Widths [0] /Encoding << "
        "/Differences [19 /a19 69 /a69 128 /a128 159 /a159 160 /a160 201 /a201 233 /a233 "
        "255 /a255] >> >>");
    const std::pair<int, char16_t> cases[] = {
        {19, 0},       {69, u'E'},    {128, 0},      {159, 0},
        {160, 0x00A0}, {201, 0x00C9}, {233, 0x00E9}, {255, 0x00FF},
    };
    for (const auto& [code, unicode] : cases)
        EXPECT_EQ(font->UnicodeForCode(std::string(1, static_cast<char>(code))), unicode) << code;
}

// The matrix mirrors horizontally, so 500 × -0.001 = -0.5 has to come out as 0.5. The offsets of 5
// must not show up in the result, since a width is transformed as a vector and not as a point.
// Only the widths change; the first code stays 7.
TEST(SimpleFontCodes, ScalingKeepsWidthsPositive) {
    SimpleGlyphsWidths widths;
    widths.firstChar = 7;
    widths.widths = {500.0f, -250.0f};
    SimpleFontCodes::ScaleWidths(Math::Matrix::MatrixFromCoefficients(-0.001f, 0, 0, 0.001f, 5, 5),
                                 widths);
    EXPECT_FLOAT_EQ(widths.widths[0], 0.5f);
    EXPECT_FLOAT_EQ(widths.widths[1], 0.25f);
    EXPECT_EQ(widths.firstChar, 7);
}

}  // namespace
}  // namespace Core
