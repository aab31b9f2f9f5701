/*
 * Builds small TrueType programs in memory, opens them through FreeType and checks what FaceFonts
 * makes of them: family names, styles, drawn pixels and kept outlines. The drawing cases paint one
 * glyph twice on a transparent 64 × 64 image and read back single pixels, so their expectations
 * depend on the exact placement of that glyph. Where a library and a face share a scope, the
 * library is declared first, so the face is released before it.
 */
#include "engine/fonts/face_font_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/fonts/font_description.h"
#include "engine/fonts/font_resource.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/glyph_record.h"
#include "engine/fonts/test_true_type_builder.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"

namespace Core {
namespace {

using Testing::TrueTypeBuilder;
using Testing::TrueTypeSpec;

TEST(FaceFonts, SubsetTags) {
    // A tag is exactly six capitals and a plus sign with a name behind it; five or seven letters,
    // a hyphen, or a line break in the name leave the whole text as it was.
    const std::pair<const char*, const char*> cases[] = {
        {"ABCDEF+Foo", "Foo"},
        {"UMFWHU+NimbusSans-Regular", "NimbusSans-Regular"},
        {"ABCDEf+Foo", "ABCDEf+Foo"},  // a lower-case letter in the tag
        {"ABCDEF+", "ABCDEF+"},        // nothing after the plus sign
        {"ABCDE+Foo", "ABCDE+Foo"},
        {"ABCDEFG+Foo", "ABCDEFG+Foo"},
        {"ABCDEF-Foo", "ABCDEF-Foo"},
        {"ABCDEF+Foo\nBar", "ABCDEF+Foo\nBar"},
        {"Foo", "Foo"},
    };
    for (const auto& [fontName, name] : cases) {
        FontDescription description;
        description.fontName = fontName;
        // The cache has to start empty for each case, because a filled one is returned in place of
        // the description's name.
        std::string cache;
        EXPECT_EQ(FaceFonts::NameOf(cache, &description, kFamilyKindType1).name, name) << fontName;
        EXPECT_EQ(cache, name) << "the tag goes from the cache too";
    }
    FontDescription family;
    family.fontName = "ABCDEF+Foo-Bold";
    // The family entry wins over fontName: the result is "Foo", not the "Foo-Bold" that stripping
    // the tag would give.
    family.family = "Foo";
    std::string cache;
    EXPECT_EQ(FaceFonts::NameOf(cache, &family, kFamilyKindTrueType),
              (FontFamilyHandle{"Foo", kFamilyKindTrueType}));
    cache = "Cached";
    EXPECT_EQ(FaceFonts::NameOf(cache, &family, kFamilyKindType1).name, "Cached");
}

TEST(FaceFonts, StyleFromFlagsThenNames) {
    CFree_Type library;
    TrueTypeSpec spec;
    spec.charmaps = {{3, 1, {{0x41, 1}}}};
    // Bit 0 of macStyle in the TrueType head table means bold, so the two programs differ in that
    // flag alone.
    spec.macStyle = 1;
    const std::string boldProgram = TrueTypeBuilder::Build(spec);
    spec.macStyle = 0;
    const std::string plainProgram = TrueTypeBuilder::Build(spec);
    const auto bold = library.OpenMemoryFace(boldProgram);
    const auto plain = library.OpenMemoryFace(plainProgram);
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(plain, nullptr);
    FontDescription italicName;
    italicName.fontName = "Foo-Italic";
    FontDescription plainName;
    plainName.fontName = "Foo";
    // The face's flags settle the style once they say anything: bold with an italic name gives
    // bold, not bold italic. The name counts only for a plain or absent face.
    EXPECT_EQ(FaceFonts::StyleOf(bold.get(), &italicName, kProgramSourceOwn), kStyleBold);
    EXPECT_EQ(FaceFonts::StyleOf(plain.get(), &italicName, kProgramSourceOwn), kStyleItalic);
    EXPECT_EQ(FaceFonts::StyleOf(nullptr, &italicName, kProgramSourceStandard), kStyleItalic);
    EXPECT_EQ(FaceFonts::StyleOf(plain.get(), &plainName, kProgramSourceOwn), kStyleRegular);
    EXPECT_EQ(FaceFonts::StyleOf(nullptr, nullptr, kProgramSourceOwn), kStyleRegular);
    EXPECT_EQ(FaceFonts::StyleOfFlags(FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC), kStyleBoldItalic);
}

// Glyph 3 of the test program, 300 × 700 units, drawn 40 units per em: 12 × 28 pixels with its
// lower left corner at (10, 50) of a y-down canvas.
class RenderModes : public ::testing::TestWithParam<std::pair<int32_t, int>> {
protected:
    static constexpr uint32_t kFill = 0xFF0000FFu;
    static constexpr uint32_t kStroke = 0xFFFF0000u;

    uint32_t Draw(int32_t mode, int x, int y) {
        TrueTypeSpec spec;
        spec.charmaps = {{3, 1, {{0x41, 3}}}};
        const std::string program = TrueTypeBuilder::Build(spec);
        CFree_Type library;
        const auto face = library.OpenMemoryFace(program);
        // An ASSERT macro returns without a value, which a function returning a pixel cannot do,
        // hence EXPECT.
        EXPECT_NE(face, nullptr);
        Graphics::CairoImage image(64, 64, Graphics::kImageFormatArgb32);
        Graphics::CairoSurface surface(image);
        GlyphRun run;
        // Maps (x, y) to (10 + x, 50 - y), so the first glyph covers x 10 to 22 and y 22 to 50,
        // and the second, 20 further on, x 30 to 42.
        run.matrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 10, 50);
        run.fontSize = 40;
        run.renderMode = mode;
        run.glyphs = {{3, 20.0f}, {3, 0.0f}};  // the second glyph 20 units to the right
        run.brush = surface.CreateBrush(kFill);
        run.pen = surface.CreatePen(kStroke, 4.0f);
        FaceFonts::GlyphOutlineCache outlines;
        FaceFonts::DrawRun(surface, run, face, outlines);
        Graphics::LockedBits bits = image.LockBits(false);
        // The row offset is added before the cast and the column after it, so x counts whole
        // 32-bit pixels. The value is copied out while the bits are still locked.
        const uint32_t pixel = reinterpret_cast<const uint32_t*>(bits.second + bits.first * y)[x];
        image.UnlockBits();
        return pixel;
    }
};

TEST_P(RenderModes, FillStrokeOrNothing) {
    const auto [mode, expected] = GetParam();
    // Bit 0 of the expected value stands for the fill and bit 1 for the stroke, so 3 asks for both
    // and 0 for an untouched canvas.
    const bool fills = (expected & 1) != 0;
    const bool strokes = (expected & 2) != 0;
    // The 4 unit pen reaches 2 pixels to either side of the left edge at x = 10. Columns 8 and 10
    // lie under the stroke, while 16 and 36 are clear of it and show the fill alone.
    const uint32_t inside = Draw(mode, 16, 36);
    const uint32_t edge = Draw(mode, 10, 36);
    const uint32_t outside = Draw(mode, 8, 36);
    const uint32_t second = Draw(mode, 36, 36);
    EXPECT_EQ(inside, fills ? kFill : 0u) << mode;
    EXPECT_EQ(second, fills ? kFill : 0u) << "the displacement places the next glyph";
    EXPECT_EQ(edge != 0, fills || strokes) << mode;
    // Only a stroke reaches out of the glyph; the pen is drawn over the fill.
    EXPECT_EQ(outside != 0, strokes) << mode;
    if (strokes) {
        EXPECT_EQ(edge & 0x00FFFFFF, kStroke & 0x00FFFFFF) << mode;
    }
}

// Modes 4 to 7 paint like 0 to 3; in PDF they differ by also adding the text to the clipping path.
INSTANTIATE_TEST_SUITE_P(FaceFonts, RenderModes,
                         ::testing::Values(std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 3},
                                           std::pair{3, 0}, std::pair{4, 1}, std::pair{5, 2},
                                           std::pair{6, 3}, std::pair{7, 0}));

TEST(FaceFonts, NothingToDrawWithoutAFace) {
    Graphics::CairoImage image(8, 8, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    GlyphRun run;
    run.fontSize = 10;
    // The run has a glyph, a size and a brush, so the missing face is what the call has to cope
    // with.
    run.glyphs = {{1, 1.0f}};
    run.brush = surface.CreateBrush(0xFF000000u);
    FaceFonts::GlyphOutlineCache outlines;
    EXPECT_NO_FATAL_FAILURE(FaceFonts::DrawRun(surface, run, nullptr, outlines));
}

TEST(FaceFonts, OutlinesKeptPerFace) {
    TrueTypeSpec spec;
    spec.charmaps = {{3, 1, {{0x41, 1}}}};
    const std::string program = TrueTypeBuilder::Build(spec);
    CFree_Type library;
    FaceFonts::GlyphOutlineCache outlines;
    auto face = library.OpenMemoryFace(program);
    // Outlines are asked for by glyph index, so the charmap, which leads to glyph 1, plays no part
    // here.
    const auto first = outlines.Outline(face, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(outlines.Outline(face, 2), first) << "loaded once";
    EXPECT_EQ(outlines.Outline(face, 0), nullptr) << "glyph 0 has no contours";
    EXPECT_EQ(outlines.Outline(nullptr, 2), nullptr);
    // Another face, even one at the address of a released one, starts afresh.
    face.reset();
    face = library.OpenMemoryFace(program);
    const auto again = outlines.Outline(face, 2);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    // The first outline is read after its own face has been released, so an outline handed out
    // must outlive the face.
    EXPECT_EQ(again->GetPoints(), first->GetPoints());
}

}  // namespace
}  // namespace Core
