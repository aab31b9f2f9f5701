#include "engine/render/graphics/vector_glyph_font.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/graphics_test_support.h"

namespace Graphics {
namespace {

namespace fs = std::filesystem;
using Math::Matrix;

using GraphicsTest::RingAndBowlOutline;

// What the program prints on its standard output.
std::string Output(const std::vector<std::string>& argv,
                   const GraphicsTest::ScratchFolder& scratch) {
    const fs::path out = scratch.Path() / "output.txt";
    EXPECT_EQ(GraphicsTest::RunToFile(argv, out), 0) << argv[0];
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A one-page PDF of 200 x 100 points drawn through the surface.
template <typename Draw>
void WritePdf(const fs::path& file, Draw draw) {
    cairo_surface_t* target = cairo_pdf_surface_create(file.c_str(), 200, 100);
    cairo_t* cr = cairo_create(target);
    {
        CairoSurface surface(cr, Math::Size(200, 100), Math::Size(72, 72));
        surface.SetBrush(surface.CreateBrush(0xFF000000u));
        draw(surface);
    }
    cairo_destroy(cr);
    cairo_surface_finish(target);
    cairo_surface_destroy(target);
}

// The page at 72 dpi as grey bytes, through poppler.
std::vector<uint8_t> Rendered(const fs::path& file) {
    const fs::path grey = file.parent_path() / (file.stem().string() + ".pgm");
    EXPECT_EQ(GraphicsTest::RunToFile({"pdftoppm", "-r", "72", "-gray", file.string()}, grey), 0);
    GraphicsTest::Pnm pnm;
    return GraphicsTest::ReadPnm(grey, pnm) ? pnm.samples : std::vector<uint8_t>{};
}

TEST(VectorGlyphFont, APdfTargetShowsTheGlyphsAsTheirPathsWouldWithEachOutlineWrittenOnce) {
    const GraphicsTest::ScratchFolder scratch("vector-glyphs");
    const std::shared_ptr<const Path> outline = RingAndBowlOutline();
    struct Placement {
        Matrix matrix;
        float x;
        float y;
    };
    // y-up glyph space as text shows it, turned by 30 degrees, mirrored, and flattened to
    // nothing (that one can only be a path, and fills nothing).
    const Placement placements[] = {
        {Matrix::MatrixFromCoefficients(0.03f, 0, 0, -0.03f, 0, 0), 10, 40},
        {Matrix::MatrixFromCoefficients(0.03f, 0, 0, -0.03f, 0, 0), 40.3f, 40},
        {Matrix::MatrixFromCoefficients(0.026f, -0.015f, -0.015f, -0.026f, 0, 0), 80, 45},
        {Matrix::MatrixFromCoefficients(-0.02f, 0, 0, 0.04f, 0, 0), 140, 20},
        {Matrix::MatrixFromCoefficients(0.03f, 0, 0, 0, 0, 0), 160, 60},
    };
    std::vector<PlacedGlyph> glyphs;
    for (int row = 0; row < 2; ++row) {
        for (const Placement& p : placements) {
            Matrix placed = p.matrix;
            placed.Translate(p.x, p.y + 45.0f * row, false);
            glyphs.push_back({outline, placed});
        }
    }
    const fs::path asGlyphs = scratch.Path() / "glyphs.pdf";
    WritePdf(asGlyphs, [&](CairoSurface& surface) { surface.FillGlyphs(glyphs); });
    const fs::path asPaths = scratch.Path() / "paths.pdf";
    WritePdf(asPaths, [&](CairoSurface& surface) {
        CairoPath run(true);
        for (const PlacedGlyph& glyph : glyphs) {
            std::shared_ptr<Path> placed = glyph.outline->Clone();
            placed->TransformPoints(glyph.matrix);
            run.AddPath(placed);
        }
        surface.FillPath(run);
    });

    const std::vector<uint8_t> a = Rendered(asGlyphs);
    const std::vector<uint8_t> b = Rendered(asPaths);
    ASSERT_EQ(a.size(), 200u * 100u);
    ASSERT_EQ(a.size(), b.size());
    // poppler draws a Type 3 glyph from a picture of it at whole pixels: edges may differ by a
    // fraction of a pixel, a glyph moved, cut or missing by far more.
    long inkA = 0;
    long inkB = 0;
    int apart = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        inkA += 255 - a[i];
        inkB += 255 - b[i];
        apart += std::abs(int{a[i]} - int{b[i]}) > 128 ? 1 : 0;
    }
    EXPECT_GT(inkB, 255L * 500);
    EXPECT_NEAR(static_cast<double>(inkA) / static_cast<double>(inkB), 1.0, 0.03);
    EXPECT_LE(apart, 20);
    // poppler finds one Type 3 font; the paths' page has none.
    const std::string fonts = Output({"pdffonts", asGlyphs.string()}, scratch);
    EXPECT_NE(fonts.find("Type 3"), std::string::npos) << fonts;
    EXPECT_EQ(Output({"pdffonts", asPaths.string()}, scratch).find("Type 3"), std::string::npos);
    // The glyphs stand for no text, as the paths did: nothing to extract, no replacement marks.
    EXPECT_EQ(Output({"pdftotext", asGlyphs.string(), "-"}, scratch), "\f");
}

TEST(VectorGlyphFont, OneOutlineIsOneGlyphAndANewOutlineTheNext) {
    VectorGlyphFont font;
    ASSERT_NE(font.Face(), nullptr);
    const std::shared_ptr<const Path> first = RingAndBowlOutline();
    const std::shared_ptr<const Path> second = RingAndBowlOutline();
    EXPECT_EQ(font.GlyphOf(first).number, 0u);
    EXPECT_EQ(font.GlyphOf(second).number, 1u);
    EXPECT_EQ(font.GlyphOf(first).number, 0u);
    // The largest coordinate, 750, lies between 256 and 4096.
    EXPECT_EQ(font.GlyphOf(first).scale, 1.0 / 4096);
}

}  // namespace
}  // namespace Graphics
