/*
 * Tests the standard faces in three steps: finding a face by name or style code, the metrics
 * recorded for it, and its program as a PFB file that FreeType can open. Many tests loop over the
 * face indices and take the expected values, or just the label for a failure, from the same row of
 * kRecords, so its rows must stay in index order. Faces come from StandardFont, which builds each
 * one once and shares it between the tests of a process; two tests also call the builders
 * directly, to compare a new record with the shared one.
 */
#include "engine/fonts/standard_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/standard_font_builders.h"
#include "tests/support/pfb_segments.h"

namespace Core {
namespace {

using namespace std::string_view_literals;

// The record lives until the process exits, so a test may keep a reference to it, or to a part of
// it, across calls.
const StandardFontMetrics& Face(int32_t index) {
    return StandardFont(index);
}

// --- Lookup by name -------------------------------------------------------------------------

TEST(FindStandardFontTest, EveryFaceByItsExactName) {
    // The position is the expected index: Courier stands at 8, which is kCourier.
    const char* const names[] = {
        "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
        "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
        "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
        "Symbol",      "ZapfDingbats"};
    for (int32_t index = 0; index < kStandardFaceCount; ++index) {
        EXPECT_EQ(FindStandardFont(names[index]), index) << names[index];
    }
}

TEST(FindStandardFontTest, OneAliasAndNoLooseMatching) {
    EXPECT_EQ(FindStandardFont("Arial,Bold"), kHelveticaBold);
    // Most of these are one small step from a real name or from the alias: other case, a blank at
    // either end, a cut, a prefix. The sv suffix keeps the trailing zero byte, which makes that
    // name 12 characters long against the 11 of Times-Roman; as a plain literal it would end at
    // the zero and match.
    const std::string_view misses[] = {"Arial",
                                       "Arial,Italic",
                                       "Arial,BoldItalic",
                                       "Arial-Bold",
                                       "arial,bold",
                                       "Arial,Bold ",
                                       "TimesNewRoman",
                                       "",
                                       "times-roman",
                                       "Times-Roman ",
                                       " Times-Roman",
                                       "Times",
                                       "Times-Roman\0"sv,
                                       "Times-Rom",
                                       "ABCDEF+Times-Roman",
                                       "CourierNew",
                                       "Helvetica,Bold",
                                       "Symbol,Bold",
                                       "Dingbats"};
    for (std::string_view name : misses) {
        EXPECT_EQ(FindStandardFont(name), kNoStandardFont) << "[" << name << "]";
    }
}

TEST(StandardProgramByStyleTest, StyleCodesPickTheFaceAndOthersCountAsRegular) {
    // Codes 1 to 3 pick a styled face and the rest fall back to regular. The negative codes also
    // show that a code is checked before it is used as an array index.
    const std::map<int32_t, int32_t> serif = {
        {0, kTimesRoman}, {1, kTimesBold},  {2, kTimesItalic}, {3, kTimesBoldItalic},
        {4, kTimesRoman}, {7, kTimesRoman}, {-1, kTimesRoman}, {INT32_MIN, kTimesRoman}};
    const std::map<int32_t, int32_t> sans = {{0, kHelvetica},        {1, kHelveticaBold},
                                             {2, kHelveticaOblique}, {3, kHelveticaBoldOblique},
                                             {7, kHelvetica},        {-1, kHelvetica}};
    for (const auto& [style, index] : serif) {
        // The very bytes of the record, which live until exit.
        EXPECT_EQ(&GetStandardSerifProgram(style), &Face(index).description.program.bytes) << style;
    }
    for (const auto& [style, index] : sans) {
        EXPECT_EQ(&GetStandardSansProgram(style), &Face(index).description.program.bytes) << style;
    }
}

// --- Records ----------------------------------------------------------------------------------

struct RecordCase {
    const char* fontName;
    const char* family;
    bool serif;
    bool symbolic;
    bool italic;
    // Left, bottom, right, top. The description stores a rectangle with named sides, so the test
    // matches them by side and not by position.
    float llx, lly, urx, ury;
    float ascent;
    float descent;
    float missingWidth;
    // The number of glyph names that have a width, not a width itself.
    size_t widths;
};

// In index order; boxes in AFM order.
const RecordCase kRecords[] = {
    {"Times-Roman", "Times", true, false, false, -168, -218, 1000, 898, 683, -217, 0, 315},
    {"Times-Bold", "Times", true, false, false, -168, -218, 1000, 935, 683, -217, 0, 315},
    {"Times-Italic", "Times", true, false, true, -169, -217, 1010, 883, 683, -217, 0, 315},
    {"Times-BoldItalic", "Times", true, false, true, -200, -218, 996, 921, 683, -217, 0, 315},
    {"Helvetica", "Helvetica", false, false, false, -166, -225, 1000, 931, 718, -207, 0, 315},
    {"Helvetica-Bold", "Helvetica", false, false, false, -170, -228, 1003, 962, 718, -207, 0, 315},
    {"Helvetica-Oblique", "Helvetica", false, false, true, -170, -225, 1116, 931, 718, -207, 0,
     315},
    {"Helvetica-BoldOblique", "Helvetica", false, false, true, -174, -228, 1114, 962, 718, -207, 0,
     315},
    {"Courier", "Courier", true, false, false, -23, -250, 715, 805, 629, -157, 600, 315},
    {"Courier-Bold", "Courier", true, false, false, -113, -250, 749, 801, 629, -157, 600, 315},
    {"Courier-Oblique", "Courier", true, false, true, -27, -250, 849, 805, 629, -157, 600, 315},
    {"Courier-BoldOblique", "Courier", true, false, true, -57, -250, 869, 801, 629, -157, 600, 315},
    {"Symbol", "Symbol", false, true, false, -180, -293, 1090, 1010, 0, 0, 0, 190},
    {"ZapfDingbats", "ZapfDingbats", false, true, false, -1, -143, 981, 820, 0, 0, 0, 202},
};

TEST(StandardFontRecordTest, DescriptionsHoldThePublishedMetricsAndTheTablesFlags) {
    for (int32_t index = 0; index < kStandardFaceCount; ++index) {
        const RecordCase& expected = kRecords[index];
        const FontDescription& d = Face(index).description;
        // Adds the face name to each failure inside this turn of the loop, so the checks below
        // need no message of their own.
        SCOPED_TRACE(expected.fontName);
        EXPECT_EQ(d.fontName, expected.fontName);
        EXPECT_EQ(d.family, expected.family);
        EXPECT_EQ(d.serif, expected.serif);
        EXPECT_EQ(d.symbolic, expected.symbolic);
        EXPECT_EQ(d.italic, expected.italic);
        // For Times-Roman the row -168, -218, 1000, 898 must arrive as left -168, bottom -218,
        // right 1000 and top 898. A builder that passed the AFM numbers straight through would
        // swap top and bottom and fail here.
        EXPECT_EQ(d.fontBox.left, expected.llx);
        EXPECT_EQ(d.fontBox.bottom, expected.lly);
        EXPECT_EQ(d.fontBox.right, expected.urx);
        EXPECT_EQ(d.fontBox.top, expected.ury);
        EXPECT_EQ(d.ascent, expected.ascent);
        EXPECT_EQ(d.descent, expected.descent);
        EXPECT_EQ(d.missingWidth, expected.missingWidth);
        EXPECT_EQ(d.program.kind, kFontProgramType1);
        // The map merges equal names, so the count also shows a glyph name that was lost or listed
        // twice.
        EXPECT_EQ(Face(index).widths.size(), expected.widths);
    }
}

TEST(StandardFontRecordTest, EachFaceIsWhatItsBuilderMakesAndNoIndexBeyondTheFaces) {
    for (int32_t index = 0; index < kStandardFaceCount; ++index) {
        // A second record beside the shared one. Equal contents show that this slot of the builder
        // array makes the face that StandardFont returns for the same index.
        const StandardFontMetrics built = Standard14DescriptorBuilders[index]();
        EXPECT_EQ(built.description.fontName, Face(index).description.fontName);
        EXPECT_EQ(built.description.program, Face(index).description.program);
        EXPECT_EQ(built.widths, Face(index).widths);
        // Built once: every call answers the same record.
        EXPECT_EQ(&Face(index), &StandardFont(index));
    }
    // The nearest indices on either side of the valid range, 0 to 13.
    EXPECT_THROW(StandardFont(-1), std::out_of_range);
    EXPECT_THROW(StandardFont(kStandardFaceCount), std::out_of_range);
}

// Values that differ between releases of the metrics, so that a wrong source shows.
TEST(StandardFontWidthsTest, ChosenWidthsOfTheLatinFaces) {
    struct Row {
        const char* glyph;
        float widths[6];  // Times-Roman, -Bold, -Italic, -BoldItalic, Helvetica, -Bold
    };
    // The column is the face index, 0 for Times-Roman to 5 for Helvetica-Bold. A row such as mu,
    // with 500, 556, 500, 576, 556 and 611, shows when a face has taken the metrics of another,
    // while a row such as degree must be 400 in all six.
    const Row rows[] = {
        {"space", {250, 250, 250, 250, 278, 278}},
        {"quotedbl", {408, 555, 420, 555, 355, 474}},
        {"at", {921, 930, 920, 832, 1015, 975}},
        {"mu", {500, 556, 500, 576, 556, 611}},
        {"Euro", {500, 500, 500, 500, 556, 556}},
        {"commaaccent", {250, 250, 250, 250, 250, 250}},
        {"summation", {600, 600, 600, 600, 600, 600}},
        {"notequal", {549, 549, 549, 549, 549, 549}},
        {"lozenge", {471, 494, 471, 494, 471, 494}},
        {"radical", {453, 549, 453, 549, 453, 549}},
        {"dcaron", {588, 672, 544, 608, 643, 743}},
        {"tcaron", {326, 416, 300, 366, 317, 389}},
        {"degree", {400, 400, 400, 400, 400, 400}},
        {"onehalf", {750, 750, 750, 750, 834, 834}},
        {"Delta", {612, 612, 612, 612, 612, 612}},
    };
    for (const Row& row : rows) {
        for (int32_t index = 0; index < 6; ++index) {
            // The optional is compared with the number as it is: a glyph the face lacks is unequal
            // to any width and fails, where WidthOrMissing would turn it into 0.
            EXPECT_EQ(Face(index).FindWidth(row.glyph), row.widths[index])
                << kRecords[index].fontName << " " << row.glyph;
        }
    }
}

TEST(StandardFontWidthsTest, ChosenWidthsOfTheObliqueAndSymbolicFaces) {
    struct Row {
        int32_t face;
        const char* glyph;
        float width;
    };
    // Each row names its face because the same glyph differs between them: Euro is 556 in
    // Helvetica-Oblique but 750 in Symbol, and space is 278 in ZapfDingbats but 250 in Symbol.
    const Row rows[] = {
        {kHelveticaOblique, "A", 667},     {kHelveticaOblique, "a", 556},
        {kHelveticaOblique, "space", 278}, {kHelveticaOblique, "M", 833},
        {kHelveticaOblique, "Euro", 556},  {kSymbol, "space", 250},
        {kSymbol, "alpha", 631},           {kSymbol, "Euro", 750},
        {kSymbol, "apple", 790},           {kZapfDingbats, "space", 278},
        {kZapfDingbats, "a1", 974},        {kZapfDingbats, "a191", 918},
        {kZapfDingbats, "a206", 410},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Face(row.face).FindWidth(row.glyph), row.width)
            << kRecords[row.face].fontName << " " << row.glyph;
    }
}

TEST(StandardFontWidthsTest, NamesAreExactAndAbsentNamesTakeTheMissingWidth) {
    // Some are near misses of a real name: space has a width, while SPACE and the form with a
    // trailing blank have none, since the lookup neither folds nor trims.
    const char* const absent[] = {".notdef", "uni0041", "SPACE", "space ", "", "a80"};
    for (int32_t index = 0; index < kStandardFaceCount; ++index) {
        for (const char* name : absent) {
            EXPECT_FALSE(Face(index).FindWidth(name).has_value())
                << kRecords[index].fontName << " [" << name << "]";
            // The expected value is 600 for the four Courier faces and 0 for the other ten.
            EXPECT_EQ(Face(index).WidthOrMissing(name), kRecords[index].missingWidth);
        }
    }
    // ZapfDingbats lacks these numbers of its series; Cyrillic glyphs of the programs have no
    // width in any face.
    for (const char* name : {"a113", "a114", "a115", "a116"}) {
        EXPECT_FALSE(Face(kZapfDingbats).FindWidth(name).has_value()) << name;
    }
    // The same absent name gives 600 in one face and 0 in the other: the fallback belongs to the
    // face, not to the glyph.
    EXPECT_EQ(Face(kCourierBold).WidthOrMissing("afii10017"), 600.0f);
    EXPECT_EQ(Face(kHelvetica).WidthOrMissing("afii10017"), 0.0f);
}

TEST(StandardFontWidthsTest, LatinFacesShareOneGlyphSetWithEuro) {
    // Only the names are collected, since the widths differ from face to face. Times-Roman is the
    // reference, and finding Euro there is enough, because the other sets must equal this one.
    std::set<std::string> names;
    for (const auto& [name, width] : Face(kTimesRoman).widths) {
        names.insert(name);
    }
    EXPECT_TRUE(names.contains("Euro"));
    // kCourierBoldOblique is 11, so the loop covers the twelve Latin faces and leaves out Symbol
    // and ZapfDingbats, which have glyph names of their own.
    for (int32_t index = 0; index <= kCourierBoldOblique; ++index) {
        std::set<std::string> other;
        for (const auto& [name, width] : Face(index).widths) {
            other.insert(name);
        }
        EXPECT_EQ(other, names) << kRecords[index].fontName;
    }
}

TEST(StandardFontWidthsTest, EveryCourierWidthIs600) {
    // Together with the missing width of 600, this means that WidthOrMissing gives 600 for any
    // name in these faces.
    for (int32_t index : {kCourier, kCourierBold, kCourierOblique, kCourierBoldOblique}) {
        for (const auto& [name, width] : Face(index).widths) {
            EXPECT_EQ(width, 600.0f) << kRecords[index].fontName << " " << name;
        }
    }
}

TEST(StandardFontWidthsTest, HelveticaObliqueFacesMeasureLikeTheUprightOnes) {
    EXPECT_EQ(Face(kHelveticaOblique).widths, Face(kHelvetica).widths);
    EXPECT_EQ(Face(kHelveticaBoldOblique).widths, Face(kHelveticaBold).widths);
    // The slant moves outlines but not advances: the right side of the box is 1116 against 1000.
    // It also shows that the oblique face has metrics of its own and is not the upright record
    // under another index.
    EXPECT_NE(Face(kHelveticaOblique).description.fontBox.right,
              Face(kHelvetica).description.fontBox.right);
}

TEST(StandardFontRecordTest, ACopiedDescriptionIsIndependentOfTheRecord) {
    const FontDescription& record = Face(kCourierOblique).description;
    FontDescription copy = record;
    EXPECT_EQ(copy.fontName, record.fontName);
    EXPECT_EQ(copy.family, record.family);
    EXPECT_EQ(copy.italic, record.italic);
    EXPECT_EQ(copy.fontBox.left, record.fontBox.left);
    EXPECT_EQ(copy.fontBox.top, record.fontBox.top);
    EXPECT_EQ(copy.ascent, record.ascent);
    EXPECT_EQ(copy.missingWidth, record.missingWidth);
    EXPECT_EQ(copy.program, record.program);
    // Equal bytes at different addresses: the copy owns its buffer. With a shared one, the changes
    // below would reach the record that the other tests read.
    EXPECT_NE(copy.program.bytes.data(), record.program.bytes.data());

    copy.program.kind = kFontProgramTrueType;
    // A PFB segment starts with a six-byte header, so index 10 is the hyphen of %!PS-AdobeFont.
    // Flipping one bit changes the content but not the length.
    copy.program.bytes[10] ^= 0x20;
    copy.fontName = "Changed";
    EXPECT_EQ(record.program.kind, kFontProgramType1);
    EXPECT_EQ(record.program.bytes, Face(kCourierOblique).description.program.bytes);
    EXPECT_EQ(record.fontName, "Courier-Oblique");
    // The record is compared with a newly built program, which the changes to the copy cannot have
    // touched.
    EXPECT_EQ(Standard14DescriptorBuilders[kCourierOblique]().description.program, record.program);
}

// --- Programs ---------------------------------------------------------------------------------

using FontTesting::PfbSegment;
using FontTesting::ReadPfb;

TEST(StandardFontProgramTest, EveryProgramIsAFourSegmentPfb) {
    for (int32_t index = 0; index < kStandardFaceCount; ++index) {
        SCOPED_TRACE(kRecords[index].fontName);
        const std::string& bytes = Face(index).description.program.bytes;
        // Makes sure that the reads at both ends of the string below are in range.
        ASSERT_GE(bytes.size(), 8u);
        // Where char is signed, the byte 0x80 reads as -128 and would not equal 128; the cast
        // makes the comparison hold on every platform.
        EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x80);
        EXPECT_EQ(bytes[1], 0x01);
        // A PFB file ends with the marker byte and type 3, which carries neither length nor body,
        // so these must be the last two bytes.
        EXPECT_EQ(static_cast<uint8_t>(bytes[bytes.size() - 2]), 0x80);
        EXPECT_EQ(bytes.back(), 0x03);

        const std::vector<PfbSegment> segments = ReadPfb(bytes);
        // Fatal, because the checks below index segments 0 to 3.
        ASSERT_EQ(segments.size(), 4u);
        // Type 1 is text, 2 is binary and 3 is the end: the clear text, the encrypted part, the
        // trailer and the end marker, in that order.
        EXPECT_EQ(segments[0].type, 1);
        EXPECT_EQ(segments[1].type, 2);
        EXPECT_EQ(segments[2].type, 1);
        EXPECT_EQ(segments[3].type, 3);

        const std::string_view clear = segments[0].body;
        EXPECT_TRUE(clear.starts_with("%!PS-AdobeFont-1.0: "));
        // Searched from the end, because this must be the last thing the clear text says before
        // the encrypted segment.
        const size_t eexec = clear.rfind("currentfile eexec");
        ASSERT_NE(eexec, std::string_view::npos);
        // 17 is the length of "currentfile eexec", so lineEnd is all that remains of the segment.
        // It must be exactly one line break, in any of the three usual forms.
        const std::string_view lineEnd = clear.substr(eexec + 17);
        EXPECT_TRUE(lineEnd == "\r" || lineEnd == "\n" || lineEnd == "\r\n");
        EXPECT_NE(clear.find("/FontName /" +
                             std::string(kStandardFontPrograms[index].postScriptName) + " def"),
                  std::string_view::npos);

        const std::string_view trailer = segments[2].body;
        // A Type 1 trailer holds 512 zeros ahead of cleartomark. The count covers the whole
        // segment, so a single 0 more or less fails.
        EXPECT_EQ(std::count(trailer.begin(), trailer.end(), '0'), 512);
        EXPECT_NE(trailer.find("cleartomark"), std::string_view::npos);
        // The binary part is what eexec encrypts, not digits or text.
        EXPECT_NE(segments[1].body.find_first_not_of("0123456789abcdefABCDEF \r\n"),
                  std::string_view::npos);
    }
}

TEST(StandardFontProgramTest, EveryProgramOpensWithFreeTypeAsType1) {
    CFree_Type freeType;
    // A sample glyph to outline for six of the faces; a face without an entry skips that last
    // step.
    const std::map<int32_t, const char*> glyphs = {
        {kTimesRoman, "Euro"}, {kHelvetica, "at"},    {kCourier, "mu"},
        {kSymbol, "alpha"},    {kZapfDingbats, "a1"}, {kHelveticaBoldOblique, "Aring"}};
    for (int32_t index = 0; index < kStandardFaceCount; ++index) {
        SCOPED_TRACE(kRecords[index].fontName);
        const auto face = freeType.OpenMemoryFace(Face(index).description.program.bytes);
        // Fatal, since face is dereferenced from here on.
        ASSERT_TRUE(face);
        EXPECT_STREQ(FT_Get_Font_Format(face->GetFace()), "Type 1");
        EXPECT_EQ(face->FaceKind(), kFaceKindType1OrCff);
        EXPECT_STREQ(FT_Get_Postscript_Name(face->GetFace()),
                     kStandardFontPrograms[index].postScriptName);
        EXPECT_GT(face->GlyphCount(), 100);
        // Every glyph with a width has an outline of that name, except the comma accent that
        // the installed Latin builds name by its Unicode value only.
        std::string missing;
        // The names are gathered into one string, so that a failure lists all the glyphs concerned
        // in a single message.
        for (const auto& [name, width] : Face(index).widths) {
            // Index 0 counts as not found.
            if (face->GlyphIndexByName(name) == 0) {
                missing += name + " ";
            }
        }
        // kSymbol is 12, so faces 0 to 11 expect the one name with the blank that the loop
        // appends, and faces 12 and 13 expect an empty string.
        EXPECT_EQ(missing, index < kSymbol ? "commaaccent " : "");
        if (const auto glyph = glyphs.find(index); glyph != glyphs.end()) {
            const uint32_t gid = face->GlyphIndexByName(glyph->second);
            EXPECT_TRUE(face->GlyphOutline(gid)) << glyph->second;
        }
    }
}

// The programs' own encodings decide what a font without /Encoding shows; these are the
// encodings of the installed builds.
TEST(StandardFontProgramTest, BuiltInEncodingsOfTheInstalledPrograms) {
    CFree_Type freeType;
    // Returns the map by value, so it does not depend on the local face. A program that fails to
    // open gives an empty map, and the first at() on it throws, which fails the test.
    auto encodingOf = [&](int32_t index) {
        const auto face = freeType.OpenMemoryFace(Face(index).description.program.bytes);
        return face ? face->BuiltInEncoding() : std::map<uint8_t, std::string>{};
    };

    const auto times = encodingOf(kTimesRoman);
    // The same names that StandardEncodings::Standard has at 39 and 96, where WinAnsi has
    // quotesingle and grave.
    EXPECT_EQ(times.at(39), "quoteright");
    EXPECT_EQ(times.at(96), "quoteleft");
    EXPECT_FALSE(times.contains(128));

    const auto symbol = encodingOf(kSymbol);
    EXPECT_EQ(symbol.at(97), "alpha");
    // Follows the whole path of a code: the program's encoding turns 97 into alpha, and the
    // metrics turn alpha into 631. It holds only while both sources spell the glyph name alike.
    EXPECT_EQ(Face(kSymbol).WidthOrMissing(symbol.at(97)), 631.0f);
    EXPECT_EQ(symbol.at(160), "Euro");
    EXPECT_EQ(Face(kSymbol).WidthOrMissing(symbol.at(160)), 750.0f);
    // This build places the apple, which the metrics leave unencoded, at 128.
    EXPECT_FALSE(symbol.contains(240));
    EXPECT_EQ(symbol.at(128), "apple");
    EXPECT_EQ(Face(kSymbol).WidthOrMissing(symbol.at(128)), 790.0f);

    // This build names 128 to 141 as the metrics do, so those codes measure their glyphs.
    const auto dingbats = encodingOf(kZapfDingbats);
    // Entry 0 belongs to code 128, so code 136 is entry 8, a206. The numbers do not run in
    // sequence, which is why the names are written out.
    const char* const high[] = {"a89", "a90",  "a93", "a94", "a91", "a92", "a205",
                                "a85", "a206", "a86", "a87", "a88", "a95", "a96"};
    for (int code = 128; code <= 141; ++code) {
        // Fatal, so that at() below finds its code and does not throw.
        ASSERT_TRUE(dingbats.contains(code)) << code;
        EXPECT_EQ(dingbats.at(code), high[code - 128]) << code;
        // The missing width of ZapfDingbats is 0, so a positive result proves that the metrics
        // know this name.
        EXPECT_GT(Face(kZapfDingbats).WidthOrMissing(dingbats.at(code)), 0.0f) << code;
    }
    EXPECT_EQ(dingbats.at(33), "a1");
}

}  // namespace
}  // namespace Core
