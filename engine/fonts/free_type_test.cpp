/*
 * Checks the font wrapper against fonts installed on the system and, for names, against records
 * built in memory. The parameterized Faces tests open each listed font through a CFree_Type and
 * compare the face with fixed values and with figures that ReadRawGlyph takes straight from
 * FreeType. The single tests cover charmaps, input that yields no face, lifetime and locking. The
 * NameTables cases need no font file: Record builds name records and NameTableFaceNames turns them
 * into three names.
 */
#include "engine/fonts/free_type.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/fonts/free_type_face.h"
#include "engine/render/graphics/cairo_path.h"

namespace Core {
namespace {

// These files must be installed where the tests run. OpenFace gives null for a path that does not
// exist, so a missing font fails at ASSERT_TRUE(face) and is not skipped.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kLiberationBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
const std::string kNimbusPfb = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
const std::string kNimbusRomanT1 = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Bold.t1";
const std::string kNimbusOtf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const std::string kSymbolT1 = "/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1";

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, for
// which OpenMemoryFace returns null.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What FreeType itself reports for a glyph, unscaled, as a check of our glyph space.
struct RawGlyph {
    // Stays in font units, so the caller multiplies it by scale; the advance is stored already
    // scaled.
    FT_BBox box{};
    double advance = 0;
    double scale = 0;
};

// Uses a FreeType library of its own, so the figures owe nothing to the wrapper. If the font does
// not open, the zeros remain.
RawGlyph ReadRawGlyph(const std::string& path, FT_ULong character) {
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    RawGlyph raw;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        // Without scaling, FreeType gives the outline and advance in font units, so no pixel size
        // has to be set first.
        FT_Load_Glyph(face, FT_Get_Char_Index(face, character), FT_LOAD_NO_SCALE);
        FT_Outline_Get_CBox(&face->glyph->outline, &raw.box);
        // Brings the em to 1000: 2048 units per em give 0.48828125, and 1000 give 1.
        raw.scale = 1000.0 / face->units_per_EM;
        raw.advance = static_cast<double>(face->glyph->advance.x) * raw.scale;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return raw;
}

struct FontCase {
    const char* label;
    std::string path;
    int32_t kind;
    std::string family;
    std::string postScript;
    std::string styled;
    int32_t glyphs;
    // Top is the larger y, since glyph space has y pointing up.
    Math::Rectangle box;  // left, top, right, bottom
    int32_t charmaps;
    bool macRoman;
};

void PrintTo(const FontCase& c, std::ostream* out) {
    *out << c.label;
}

// For fonts with 2048 units per em; the quotient 0.48828125 is exact in a float.
constexpr float k2048 = 1000.0f / 2048.0f;

class Faces : public ::testing::TestWithParam<FontCase> {
protected:
    CFree_Type library_;
};

TEST_P(Faces, KindNamesBoxAndCharmaps) {
    const FontCase& c = GetParam();
    const std::shared_ptr<FreeTypeFace> face = library_.OpenFace(c.path);
    ASSERT_TRUE(face) << c.path;
    EXPECT_EQ(face->FaceKind(), c.kind);
    EXPECT_EQ(face->FamilyName(), c.family);
    EXPECT_EQ(face->PostScriptName(), c.postScript);
    EXPECT_EQ(face->StyledName(), c.styled);
    EXPECT_EQ(face->GlyphCount(), c.glyphs);
    const Math::Rectangle box = face->FontBBox();
    EXPECT_FLOAT_EQ(box.left, c.box.left);
    EXPECT_FLOAT_EQ(box.top, c.box.top);
    EXPECT_FLOAT_EQ(box.right, c.box.right);
    EXPECT_FLOAT_EQ(box.bottom, c.box.bottom);
    EXPECT_EQ(face->CharmapCount(), c.charmaps);
    EXPECT_TRUE(face->HasUnicodeCharmap());
    EXPECT_EQ(face->HasMacRomanCharmap(), c.macRoman);
    EXPECT_FALSE(face->HasSymbolCharmap());
    EXPECT_TRUE(face->SymbolCharmapCodes().empty());
}

// "O" is two closed figures in 1000-unit glyph space; a TrueType quadratic segment becomes one
// cubic segment whose second control point is its end point.
TEST_P(Faces, OutlineOfOIsTwoClosedFiguresInGlyphSpace) {
    const FontCase& c = GetParam();
    const std::shared_ptr<FreeTypeFace> face = library_.OpenFace(c.path);
    ASSERT_TRUE(face);
    // CharIndex looks in the active charmap, so the Unicode one is selected first. Index 0 would
    // mean the missing glyph.
    face->SelectUnicodeCharmap();
    const uint32_t glyph = face->CharIndex('O');
    ASSERT_NE(glyph, 0u);
    EXPECT_EQ(face->GlyphName(glyph), "O");
    EXPECT_EQ(face->GlyphIndexByName("O"), glyph);

    const auto path = std::dynamic_pointer_cast<Graphics::CairoPath>(face->GlyphOutline(glyph));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->GetFillMode(), Graphics::kFillModeWinding);
    const auto& points = path->GetData()->Points();
    const auto& types = path->GetData()->Types();
    int figures = 0;
    // The point before a later start is the last one of the previous figure, so it must carry the
    // close flag. The final figure has no start after it and is checked after the loop.
    for (size_t i = 0; i < types.size(); ++i) {
        if ((types[i] & Graphics::kPathPointTypeMask) == Graphics::kPathPointStart) {
            ++figures;
            if (i > 0) {
                EXPECT_TRUE(types[i - 1] & Graphics::kPathPointCloseFlag) << "open figure";
            }
        }
    }
    EXPECT_TRUE(types.back() & Graphics::kPathPointCloseFlag);
    EXPECT_EQ(figures, 2);

    int curves = 0;
    int elevated = 0;
    // A cubic segment takes three points. With i at the first control, i + 1 is the second control
    // and i + 2 the end; the extra step of 2 moves past them. The loop bound keeps both reads
    // inside the arrays.
    for (size_t i = 0; i + 2 < types.size(); ++i) {
        if ((types[i] & Graphics::kPathPointTypeMask) != Graphics::kPathPointBezier)
            continue;
        ++curves;
        if (points[i + 1] == points[i + 2])
            ++elevated;
        i += 2;
    }
    // With no curves at all, the TrueType comparison below would pass as 0 == 0.
    ASSERT_GT(curves, 0);
    if (c.kind == kFaceKindTrueType)
        EXPECT_EQ(elevated, curves) << "every quadratic segment is one cubic";
    else
        EXPECT_LT(elevated, curves) << "cubic outlines stay as they are";

    // The points span FreeType's own unscaled box, scaled to 1000 units per em.
    const RawGlyph raw = ReadRawGlyph(c.path, 'O');
    // Control points count towards these extremes, as they do in the control box from
    // FT_Outline_Get_CBox, so the two can be compared.
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const Math::Point& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(minX, raw.box.xMin * raw.scale, 1.0);
    EXPECT_NEAR(maxX, raw.box.xMax * raw.scale, 1.0);
    EXPECT_NEAR(minY, raw.box.yMin * raw.scale, 1.0);
    EXPECT_NEAR(maxY, raw.box.yMax * raw.scale, 1.0);
    // These bounds do not depend on raw.scale, so they catch wrong units even if both sides above
    // were off by the same factor.
    EXPECT_GT(maxY, 600.0f);
    EXPECT_LT(maxY, 800.0f);
    EXPECT_NEAR(face->GlyphAdvance(glyph), raw.advance, 1.0);
    EXPECT_NEAR(face->GlyphAdvances().at(static_cast<uint16_t>(glyph)), raw.advance, 1.0);
}

// A null outline has two causes: a glyph with nothing to draw, which still has an advance, and an
// index past the last glyph, which has none.
TEST_P(Faces, GlyphsWithoutOutlines) {
    const std::shared_ptr<FreeTypeFace> face = library_.OpenFace(GetParam().path);
    ASSERT_TRUE(face);
    face->SelectUnicodeCharmap();
    const uint32_t space = face->CharIndex(' ');
    ASSERT_NE(space, 0u);
    EXPECT_EQ(face->GlyphOutline(space), nullptr);
    EXPECT_GT(face->GlyphAdvance(space), 0.0f);
    const auto beyond = static_cast<uint32_t>(face->GlyphCount() + 10);
    EXPECT_EQ(face->GlyphOutline(beyond), nullptr);
    EXPECT_EQ(face->GlyphAdvance(beyond), 0.0f);
    EXPECT_EQ(face->GlyphNames().size(), static_cast<size_t>(face->GlyphCount()));
}

TEST_P(Faces, UnicodeToGlyphAgreesWithTheUnicodeCharmap) {
    const std::shared_ptr<FreeTypeFace> face = library_.OpenFace(GetParam().path);
    ASSERT_TRUE(face);
    // Built before the test selects a charmap, then compared with CharIndex under the Unicode one.
    // The sample runs from ASCII to U+20AC, which needs more than one byte.
    const std::map<uint16_t, int32_t> map = face->UnicodeToGlyph();
    face->SelectUnicodeCharmap();
    for (char16_t unit : {u'A', u'z', u'\u00C4', u'\u20AC'}) {
        ASSERT_TRUE(map.count(unit)) << static_cast<int>(unit);
        EXPECT_EQ(static_cast<uint32_t>(map.at(unit)), face->CharIndex(unit));
    }
}

// The TrueType boxes are in font units and scaled by k2048, so a left edge of -2090 becomes
// -1020.5078125. The Type 1 and CFF boxes are already in 1000-unit space. A comma parts family and
// style in the TrueType name LiberationSans,Bold, while the Type 1 and CFF faces report the same
// text as PostScript and styled name.
INSTANTIATE_TEST_SUITE_P(
    FreeTypeFace, Faces,
    ::testing::Values(
        FontCase{"TrueType DejaVu", kDejaVu, kFaceKindTrueType, "DejaVu Sans", "DejaVuSans",
                 "DejaVuSans", 6253,
                 Math::Rectangle(-2090 * k2048, 2524 * k2048, 3673 * k2048, -948 * k2048), 5, true},
        FontCase{"TrueType Liberation", kLiberationBold, kFaceKindTrueType, "Liberation Sans",
                 "LiberationSans-Bold", "LiberationSans,Bold", 2620,
                 Math::Rectangle(-987 * k2048, 2116 * k2048, 2671 * k2048, -771 * k2048), 3, true},
        FontCase{"Type 1 pfb", kNimbusPfb, kFaceKindType1OrCff, "Nimbus Sans", "Nimbus Sans",
                 "Nimbus Sans", 855, Math::Rectangle(-210, 1075, 1032, -299), 2, false},
        FontCase{"Type 1 t1", kNimbusRomanT1, kFaceKindType1OrCff, "Nimbus Roman",
                 "Nimbus Roman Bold", "Nimbus Roman Bold", 855,
                 Math::Rectangle(-168, 1044, 1079, -341), 2, false},
        FontCase{"CFF otf", kNimbusOtf, kFaceKindType1OrCff, "Nimbus Sans", "Nimbus Sans",
                 "Nimbus Sans", 855, Math::Rectangle(-210, 1075, 1032, -299), 4, true}));

TEST(FreeTypeFace, MetricsScaleToThousandUnits) {
    CFree_Type library;
    const auto face = library.OpenFace(kDejaVu);
    ASSERT_TRUE(face);
    EXPECT_FLOAT_EQ(face->Ascender(), 1901 * k2048);
    EXPECT_FLOAT_EQ(face->Descender(), -483 * k2048);
    EXPECT_FLOAT_EQ(face->FontBBox().left, -1020.5078125f);
}

// The names follow the PostScript standard encoding, where 0x27 is quoteright and 0xE1 is AE.
// Codes without a glyph, here 0x80 and 0x00, are absent from the map, so at would throw for them.
TEST(FreeTypeFace, Type1BuiltInEncoding) {
    CFree_Type library;
    const auto face = library.OpenFace(kNimbusPfb);
    ASSERT_TRUE(face);
    const std::map<uint8_t, std::string> encoding = face->BuiltInEncoding();
    EXPECT_EQ(encoding.at(0x41), "A");
    EXPECT_EQ(encoding.at(0x27), "quoteright");
    EXPECT_EQ(encoding.at(0xE1), "AE");
    EXPECT_EQ(encoding.count(0x80), 0u);
    EXPECT_EQ(encoding.count(0x00), 0u);
}

TEST(FreeTypeFace, AdobeCustomCharmapHasNoConverter) {
    CFree_Type library;
    const auto face = library.OpenFace(kSymbolT1);
    ASSERT_TRUE(face);
    try {
        face->UnicodeToGlyph();
        FAIL() << "no error for the Adobe custom charmap";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "bad font encoding");
    }
    // The lock was released on the way out: another thread can use a face.
    std::thread other([&] { EXPECT_GT(face->GlyphAdvance(1), 0.0f); });
    // The lock is recursive, so a call from this thread would succeed even if it were still held.
    // In another thread GlyphAdvance would block, and this join would not return.
    other.join();
    EXPECT_EQ(face->BuiltInEncoding().at(0x61), "alpha");
}

// Codes beyond the 16-bit range would land on other characters' keys when cut to 16 bits.
TEST(FreeTypeFace, UnicodeToGlyphKeepsCodesBeyondSixteenBitsOut) {
    CFree_Type library;
    const auto face = library.OpenFace(kDejaVu);
    ASSERT_TRUE(face);
    face->SelectUnicodeCharmap();
    // Guards the premise: if the font had its own glyph at U+F600, a map entry there would be
    // legitimate and would say nothing about 0x1F600 being cut to 0xF600.
    ASSERT_EQ(face->CharIndex(0xF600), 0u);
    const std::map<uint16_t, int32_t> map = face->UnicodeToGlyph();
    EXPECT_EQ(map.count(0xF600), 0u) << "U+1F600 must not become U+F600";
}

TEST(FreeTypeFace, MacRomanCharmap) {
    CFree_Type library;
    const auto face = library.OpenFace(kLiberationBold);
    ASSERT_TRUE(face);
    face->SelectUnicodeCharmap();
    const uint32_t aDieresis = face->CharIndex(0x00C4);
    const uint32_t euro = face->CharIndex(0x20AC);
    ASSERT_NE(aDieresis, 0u);
    const std::map<uint8_t, int32_t> codes = face->MacRomanCharmapCodes();
    EXPECT_EQ(static_cast<uint32_t>(codes.at(0x80)), aDieresis);
    EXPECT_EQ(static_cast<uint32_t>(codes.at(0xDB)), euro);
    // One number means different characters under different charmaps: 0x80 is A with dieresis in
    // Mac Roman, while U+0080 is a control character for which this font has no glyph.
    face->SelectMacRomanCharmap();
    EXPECT_EQ(face->CharIndex(0x80), aDieresis);
    face->SelectUnicodeCharmap();
    EXPECT_EQ(face->CharIndex(0x80), 0u);
}

TEST(FreeTypeFace, MemoryFaceReadsTheBytesInPlace) {
    // Declared before the library and the face, so it is destroyed after them. FreeType needs a
    // memory face's bytes to stay valid until the face is closed.
    const std::string program = ReadFile(kNimbusOtf);
    CFree_Type library;
    const auto face = library.OpenMemoryFace(program);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->FamilyName(), "Nimbus Sans");
    EXPECT_EQ(face->FaceKind(), kFaceKindType1OrCff);
}

// Bytes that are no font, and fonts of other formats (a bitmap font that FreeType itself opens
// well), give no face and no exception.
TEST(FreeTypeFace, GarbageAndBitmapFontsGiveNoFace) {
    const std::string bdf =
        "STARTFONT 2.1\nFONT -misc-test-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
        "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\n"
        "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\n"
        "DWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\nFF\n81\n81\n81\n81\n81\n81\nFF\nENDCHAR\nENDFONT\n";
    {
        FT_Library raw = nullptr;
        FT_Init_FreeType(&raw);
        FT_Face face = nullptr;
        // Shows that the font itself is well formed, so the null from OpenMemoryFace below means
        // that the format is refused.
        ASSERT_EQ(FT_New_Memory_Face(raw, reinterpret_cast<const FT_Byte*>(bdf.data()),
                                     static_cast<FT_Long>(bdf.size()), 0, &face),
                  0)
            << "FreeType reads the bitmap font";
        // Also closes the face still open in this library.
        FT_Done_FreeType(raw);
    }
    CFree_Type library;
    EXPECT_EQ(library.OpenMemoryFace(bdf), nullptr);
    std::string garbage(4096, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919) % 251);
    EXPECT_EQ(library.OpenMemoryFace(garbage), nullptr);
    // The first 200 bytes start like a real font but end before its data does.
    EXPECT_EQ(library.OpenMemoryFace(ReadFile(kDejaVu).substr(0, 200)), nullptr);
    EXPECT_EQ(library.OpenMemoryFace(std::string()), nullptr);
    EXPECT_EQ(library.OpenMemoryFace(nullptr, 10), nullptr);
    EXPECT_EQ(library.OpenFace("/nonexistent/font.ttf"), nullptr);
}

// A face keeps its library: one that outlives the library instance it came from stays usable.
TEST(FreeTypeFace, FaceOutlivesItsLibraryInstance) {
    std::shared_ptr<FreeTypeFace> face;
    {
        CFree_Type library;
        face = library.OpenFace(kDejaVu);
    }
    ASSERT_TRUE(face);
    face->SelectUnicodeCharmap();
    EXPECT_TRUE(face->GlyphOutline(face->CharIndex('O')));
}

TEST(FreeTypeFace, FaceLockIsRecursive) {
    CFree_Type library;
    const auto face = library.OpenFace(kDejaVu);
    ASSERT_TRUE(face);
    // Held until the test ends, while the same thread calls into the face. With a lock that is not
    // recursive, a method that takes it again would wait for its own thread forever.
    Locker held(FreeTypeFace::FaceLock());
    face->SelectUnicodeCharmap();
    EXPECT_TRUE(face->GlyphOutline(face->CharIndex('O')));
    EXPECT_FALSE(face->UnicodeToGlyph().empty());
}

// Threads opening, reading and closing faces of one library instance.
TEST(FreeTypeFace, ThreadsShareOneLibraryInstance) {
    CFree_Type library;
    const std::string program = ReadFile(kLiberationBold);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while threads run. Even threads open
        // by path, odd ones from the shared bytes. Each round drops its face at the end, so
        // closing overlaps with other threads' work.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                const auto face =
                    (t % 2 == 0) ? library.OpenFace(kDejaVu) : library.OpenMemoryFace(program);
                ASSERT_TRUE(face);
                for (uint32_t glyph = 0; glyph < 200; ++glyph)
                    face->GlyphOutline(glyph);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

// --- Name table names ----------------------------------------------------------------------

SfntNameRecord Record(uint16_t platform, uint16_t encoding, uint16_t nameId,
                      const std::string& text) {
    SfntNameRecord record;
    record.platformId = platform;
    record.encodingId = encoding;
    record.nameId = nameId;
    record.languageId = platform == 3 ? 0x409 : 0;
    // Platforms 3 and 7 get two bytes per character, high byte first, so "A" becomes 00 41. The
    // zero high byte suits the ASCII text used here.
    if (platform == 3 || platform == 7) {
        for (char c : text) {
            record.text.push_back('\0');
            record.text.push_back(c);
        }
    } else {
        record.text = text;
    }
    return record;
}

struct NamesCase {
    const char* label;
    std::vector<SfntNameRecord> records;
    FaceNames expected;
};

void PrintTo(const NamesCase& c, std::ostream* out) {
    *out << c.label;
}

class NameTables : public ::testing::TestWithParam<NamesCase> {};

TEST_P(NameTables, GiveTheThreeNames) {
    const FaceNames names = NameTableFaceNames(GetParam().records);
    EXPECT_EQ(names.family, GetParam().expected.family);
    EXPECT_EQ(names.postScript, GetParam().expected.postScript);
    EXPECT_EQ(names.styled, GetParam().expected.styled);
}

// Name ids 1, 4 and 6 are family, full name and PostScript name. The styled name is the family, a
// comma and the rest of the full name, without spaces: Arial and Arial Bold Italic give
// Arial,BoldItalic. If the full name adds nothing or does not start with the family, the family
// alone is used; without an id 4 record the styled name stays empty. In the last case U+0410
// becomes a question mark, and the literal is split because a B right after \x00 would be read as
// a hex digit.
INSTANTIATE_TEST_SUITE_P(
    FreeTypeFace, NameTables,
    ::testing::Values(
        NamesCase{"no records", {}, {"", "", ""}},
        NamesCase{"styled name stands for a missing PostScript name",
                  {Record(3, 1, 1, "Arial"), Record(3, 1, 4, "Arial Bold Italic")},
                  {"Arial", "Arial,BoldItalic", "Arial,BoldItalic"}},
        NamesCase{"Macintosh before Windows",
                  {Record(3, 1, 1, "Win"), Record(1, 0, 1, "Mac"), Record(3, 1, 6, "PS")},
                  {"Mac", "PS", ""}},
        NamesCase{"Macintosh first stays",
                  {Record(1, 0, 1, "Mac"), Record(3, 1, 1, "Win")},
                  {"Mac", "", ""}},
        NamesCase{"first of two Windows records",
                  {Record(3, 1, 1, "First"), Record(3, 1, 1, "Second")},
                  {"First", "", ""}},
        NamesCase{"Windows before Adobe Latin-1",
                  {Record(7, 3, 1, "Adobe"), Record(3, 1, 1, "Win")},
                  {"Win", "", ""}},
        NamesCase{"other platforms give no text but hold the place",
                  {Record(0, 3, 1, "Uni"), Record(3, 0, 4, "Symbol Full")},
                  {"", "", ""}},
        NamesCase{"full name equal to the family",
                  {Record(3, 1, 1, "Arial"), Record(3, 1, 4, "Arial"), Record(3, 1, 6, "Arial-PS")},
                  {"Arial", "Arial-PS", "Arial"}},
        NamesCase{"full name not starting with the family",
                  {Record(3, 1, 1, "Times New Roman"), Record(3, 1, 4, "Roman Times")},
                  {"Times New Roman", "TimesNewRoman", "TimesNewRoman"}},
        NamesCase{"full name shorter than the family",
                  {Record(3, 1, 1, "Long Family"), Record(3, 1, 4, "Lo")},
                  {"Long Family", "LongFamily", "LongFamily"}},
        NamesCase{
            "empty family", {Record(3, 1, 4, "Arial Bold")}, {"", ",ArialBold", ",ArialBold"}},
        NamesCase{
            "spaces go, commas stay",
            {Record(3, 1, 1, "Times New Roman"), Record(3, 1, 4, "Times New Roman Bold Italic"),
             Record(3, 1, 6, "TimesNewRomanPS-BoldItalicMT")},
            {"Times New Roman", "TimesNewRomanPS-BoldItalicMT", "TimesNewRoman,BoldItalic"}},
        NamesCase{"a Unicode unit the locale cannot narrow",
                  {{3, 1, 1, 0x409, std::string("\x04\x10", 2)},
                   {3, 1, 4, 0x409,
                    std::string("\x04\x10\x00 \x00"
                                "B",
                                6)}},
                  {"?", "?,B", "?,B"}}));

}  // namespace
}  // namespace Core
