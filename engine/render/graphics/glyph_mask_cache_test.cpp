#include "engine/render/graphics/glyph_mask_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/graphics/area_rasteriser.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/cairo_region.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/graphics_test_support.h"

namespace Graphics {
namespace {

using Math::Matrix;

std::shared_ptr<const Path> Outline() {
    return GraphicsTest::RingAndBowlOutline();
}

// An opaque RGB page and the surface over it.
struct Page {
    Page() : image(std::make_shared<CairoImage>(160, 80, kImageFormatRgb24)), surface(*image) {
        surface.Clear(0xFFFFFFFFu);
        surface.SetBrush(surface.CreateBrush(0xFF102040u));
        surface.SetAntialiasing(true);
    }
    std::shared_ptr<CairoImage> image;
    CairoSurface surface;
};

// How two pages differ: the largest difference of a channel, and the ink (the darkness summed
// over every channel) of the first over that of the second.
struct Difference {
    int largest = 0;
    double inkRatio = 1.0;
};

Difference Compare(Page& a, Page& b) {
    Difference difference;
    int64_t inkA = 0;
    int64_t inkB = 0;
    LockedBits x = a.image->LockBits(false);
    LockedBits y = b.image->LockBits(false);
    const size_t rowBytes = size_t{a.image->GetWidth()} * 3;
    for (uint32_t row = 0; row < a.image->GetHeight(); ++row) {
        for (size_t i = 0; i < rowBytes; ++i) {
            const size_t at = static_cast<size_t>(x.first) * row + i;
            difference.largest =
                std::max(difference.largest, std::abs(int{x.second[at]} - int{y.second[at]}));
            inkA += 255 - x.second[at];
            inkB += 255 - y.second[at];
        }
    }
    a.image->UnlockBits();
    b.image->UnlockBits();
    difference.inkRatio = inkB > 0 ? static_cast<double>(inkA) / static_cast<double>(inkB) : 0.0;
    return difference;
}

// Masks and one filled path rasterise edges alike but not to the bit: where other edges share
// a pixel row the path's coverage is found another way. A glyph moved by a pixel, or missing,
// would differ by far more.
void ExpectAlike(Page& masked, Page& filled, const std::string& name) {
    const Difference difference = Compare(masked, filled);
    EXPECT_LE(difference.largest, 24) << name;
    EXPECT_NEAR(difference.inkRatio, 1.0, 0.01) << name;
}

// Five glyphs of one outline side by side, each at its own origin under the matrix.
std::vector<PlacedGlyph> Row(const std::shared_ptr<const Path>& outline, const Matrix& matrix,
                             const std::vector<Math::Point>& origins) {
    std::vector<PlacedGlyph> glyphs;
    for (const Math::Point& origin : origins) {
        Matrix placed = matrix;
        placed.Translate(origin.x, origin.y, false);
        glyphs.push_back({outline, placed});
    }
    return glyphs;
}

// The same glyphs filled as one path, where the masks are not used.
void FillAsPath(Page& page, const std::vector<PlacedGlyph>& glyphs) {
    CairoPath run(true);
    for (const PlacedGlyph& glyph : glyphs) {
        std::shared_ptr<Path> placed = glyph.outline->Clone();
        placed->TransformPoints(glyph.matrix);
        run.AddPath(placed);
    }
    page.surface.FillPath(run);
}

TEST(GlyphMaskCacheTest, MaskedGlyphsGiveThePixelsOfTheirOutlines) {
    struct Case {
        const char* name;
        Matrix matrix;
    };
    // y-up glyph space as text shows it, the same turned by 30 degrees, and mirrored.
    const Case cases[] = {
        {"upright", Matrix::MatrixFromCoefficients(0.03f, 0, 0, -0.03f, 0, 0)},
        {"turned", Matrix::MatrixFromCoefficients(0.026f, -0.015f, -0.015f, -0.026f, 0, 0)},
        {"mirrored", Matrix::MatrixFromCoefficients(-0.02f, 0, 0, 0.04f, 0, 0)},
    };
    // Origins on the quarter-pixel grid (the surface adds half a pixel to every coordinate).
    const std::vector<Math::Point> origins = {
        {10, 40}, {40.25f, 40}, {70.5f, 40.75f}, {100.75f, 40.5f}, {130, 40.25f}};
    for (const Case& c : cases) {
        const std::shared_ptr<const Path> outline = Outline();
        const std::vector<PlacedGlyph> glyphs = Row(outline, c.matrix, origins);
        Page masked;
        Page filled;
        masked.surface.FillGlyphs(glyphs);
        FillAsPath(filled, glyphs);
        ExpectAlike(masked, filled, c.name);
        // Drawn again from the masks kept the first time.
        Page again;
        again.surface.FillGlyphs(glyphs);
        EXPECT_EQ(Compare(again, masked).largest, 0) << c.name;
    }
}

TEST(GlyphMaskCacheTest, AGlyphIsDrawnAtTheNearestQuarterPixel) {
    struct Case {
        float offset;
        float drawnAt;
    };
    const Case cases[] = {{0.3f, 0.25f}, {0.12f, 0.0f}, {0.13f, 0.25f}, {0.9f, 1.0f}};
    const Matrix scale = Matrix::MatrixFromCoefficients(0.03f, 0, 0, -0.03f, 0, 0);
    for (const Case& c : cases) {
        const std::shared_ptr<const Path> outline = Outline();
        Page masked;
        Page filled;
        masked.surface.FillGlyphs(Row(outline, scale, {{20 + c.offset, 40 + c.offset}}));
        FillAsPath(filled, Row(outline, scale, {{20 + c.drawnAt, 40 + c.drawnAt}}));
        ExpectAlike(masked, filled, std::to_string(c.offset));
    }
}

// Under a clip that needs a mask of its own (a union) and under a turned path clip, the
// glyphs are clipped as their outlines would be.
TEST(GlyphMaskCacheTest, GlyphsAreClippedAsTheirOutlines) {
    const std::shared_ptr<const Path> outline = Outline();
    const std::vector<PlacedGlyph> glyphs =
        Row(outline, Matrix::MatrixFromCoefficients(0.05f, 0, 0, -0.05f, 0, 0),
            {{5, 50}, {45.5f, 50}, {85.25f, 50}});
    CairoPath triangle(true);
    triangle.AddLine(0, 0, 150, 10);
    triangle.AddLine(150, 10, 20, 70);
    triangle.CloseFigure();
    for (int clip = 0; clip < 2; ++clip) {
        Page masked;
        Page filled;
        for (Page* page : {&masked, &filled}) {
            if (clip == 0) {
                page->surface.SetClip(CairoRegion(Math::Rectangle(0, 30, 60, 0)),
                                      CombineMode::Replace);
                page->surface.SetClip(CairoRegion(Math::Rectangle(50, 60, 120, 35)),
                                      CombineMode::Union);
            } else {
                page->surface.SetClip(triangle, CombineMode::Intersect);
            }
        }
        masked.surface.FillGlyphs(glyphs);
        FillAsPath(filled, glyphs);
        ExpectAlike(masked, filled, "clip " + std::to_string(clip));
    }
}

TEST(GlyphMaskCacheTest, MasksAreKeptPerOutlineMatrixAndPosition) {
    GlyphMaskCache cache(size_t{1} << 20);
    const std::shared_ptr<const Path> outline = Outline();
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, 0.03, 0, 0, -0.03, 0, 0);
    const auto first = cache.Find(outline, matrix, 1, 2, CAIRO_ANTIALIAS_DEFAULT);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.Find(outline, matrix, 1, 2, CAIRO_ANTIALIAS_DEFAULT), first);
    EXPECT_EQ(cache.Count(), 1u);
    // The translation is not part of the key; the position, the size and the smoothing are.
    matrix.x0 = 17;
    EXPECT_EQ(cache.Find(outline, matrix, 1, 2, CAIRO_ANTIALIAS_DEFAULT), first);
    EXPECT_NE(cache.Find(outline, matrix, 2, 2, CAIRO_ANTIALIAS_DEFAULT), first);
    EXPECT_NE(cache.Find(outline, matrix, 1, 2, CAIRO_ANTIALIAS_NONE), first);
    cairo_matrix_t larger = matrix;
    larger.xx = 0.031;
    EXPECT_NE(cache.Find(outline, larger, 1, 2, CAIRO_ANTIALIAS_DEFAULT), first);
    // Another outline of the same shape is another glyph.
    EXPECT_NE(cache.Find(Outline(), matrix, 1, 2, CAIRO_ANTIALIAS_DEFAULT), first);
    EXPECT_EQ(cache.Count(), 5u);
    // Positions out of range, an outline too large for a mask and an empty one give none.
    EXPECT_EQ(cache.Find(outline, matrix, 4, 0, CAIRO_ANTIALIAS_DEFAULT), nullptr);
    EXPECT_EQ(cache.Find(outline, matrix, -1, 0, CAIRO_ANTIALIAS_DEFAULT), nullptr);
    cairo_matrix_t huge;
    cairo_matrix_init(&huge, 1, 0, 0, -1, 0, 0);
    EXPECT_EQ(cache.Find(outline, huge, 0, 0, CAIRO_ANTIALIAS_DEFAULT), nullptr);
    EXPECT_EQ(cache.Find(std::make_shared<CairoPath>(true), matrix, 0, 0, CAIRO_ANTIALIAS_DEFAULT),
              nullptr);
    EXPECT_EQ(cache.Count(), 5u);
}

// Glyphs of a few pixels, as small text shows them, are summed from quarter-pixel cells made
// once for all positions: each pixel must still cover the area of it the outline takes.
TEST(GlyphMaskCacheTest, ASmallGlyphCoversEachPixelByItsAreaAtEveryPosition) {
    GlyphMaskCache cache(size_t{1} << 20);
    auto rectangle = std::make_shared<CairoPath>(true);
    rectangle->AddRectangle(0.3f, 0.2f, 3.7f, 2.9f);
    const std::shared_ptr<const Path> outline = rectangle;
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    const auto overlap = [](double a, double b, double from, double to) {
        return std::max(0.0, std::min(b, to) - std::max(a, from));
    };
    for (int py = 0; py < GlyphMaskCache::kPositions; ++py) {
        for (int px = 0; px < GlyphMaskCache::kPositions; ++px) {
            const auto mask = cache.Find(outline, identity, px, py, CAIRO_ANTIALIAS_DEFAULT);
            ASSERT_NE(mask, nullptr);
            cairo_surface_t* surface = mask->Surface();
            const unsigned char* pixels = cairo_image_surface_get_data(surface);
            const int pitch = cairo_image_surface_get_stride(surface);
            const double dx = px / 4.0;
            const double dy = py / 4.0;
            double total = 0.0;
            for (int row = 0; row < cairo_image_surface_get_height(surface); ++row) {
                for (int column = 0; column < cairo_image_surface_get_width(surface); ++column) {
                    const double x = mask->Left() + column;
                    const double y = mask->Top() + row;
                    const double area = overlap(x, x + 1, 0.3 + dx, 3.7 + dx) *
                                        overlap(y, y + 1, 0.2 + dy, 2.9 + dy);
                    const int byte = pixels[row * pitch + column];
                    EXPECT_NEAR(byte, area * 255.0, 1.0)
                        << px << "," << py << " pixel " << column << "," << row;
                    total += byte / 255.0;
                }
            }
            EXPECT_NEAR(total, 3.4 * 2.7, 0.02) << px << "," << py;
        }
    }
    // The sixteen masks and the cells they were summed from.
    EXPECT_EQ(cache.Count(), 17u);
}

// A small glyph with a hole, turned: its masks summed from the cells are those its outline
// rasterised at each position gives, within a level.
TEST(GlyphMaskCacheTest, ASmallGlyphSummedFromCellsIsTheGlyphRasterisedAtItsPosition) {
    GlyphMaskCache cache(size_t{1} << 20);
    const std::shared_ptr<const Path> outline = Outline();
    cairo_matrix_t turned;
    cairo_matrix_init(&turned, 0.0052, -0.003, -0.003, -0.0052, 0, 0);
    const auto* path = dynamic_cast<const CairoPath*>(outline.get());
    ASSERT_NE(path, nullptr);
    for (int py = 0; py < GlyphMaskCache::kPositions; ++py) {
        for (int px = 0; px < GlyphMaskCache::kPositions; ++px) {
            const auto mask = cache.Find(outline, turned, px, py, CAIRO_ANTIALIAS_DEFAULT);
            ASSERT_NE(mask, nullptr);
            cairo_surface_t* summed = mask->Surface();
            const int width = cairo_image_surface_get_width(summed);
            const int height = cairo_image_surface_get_height(summed);
            cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
            cairo_matrix_t placement = turned;
            placement.x0 = px / 4.0;
            placement.y0 = py / 4.0;
            ASSERT_TRUE(AreaRasteriser::ForThisThread().Draw(*path->GetData(), placement,
                                                             mask->Left(), mask->Top(), drawn));
            int largest = 0;
            for (int row = 0; row < height; ++row) {
                for (int column = 0; column < width; ++column) {
                    const int at = row * cairo_image_surface_get_stride(summed) + column;
                    largest =
                        std::max(largest, std::abs(int{cairo_image_surface_get_data(summed)[at]} -
                                                   int{cairo_image_surface_get_data(drawn)[at]}));
                }
            }
            cairo_surface_destroy(drawn);
            EXPECT_LE(largest, 1) << px << "," << py;
        }
    }
}

// The cache never holds more than its limit, and a mask used all along stays while masks used
// once make room for each other.
TEST(GlyphMaskCacheTest, BytesStayWithinTheLimitAndMasksInUseStay) {
    const size_t limit = 16 * 1024;
    GlyphMaskCache cache(limit);
    const std::shared_ptr<const Path> outline = Outline();
    cairo_matrix_t hot;
    cairo_matrix_init(&hot, 0.02, 0, 0, -0.02, 0, 0);
    const auto kept = cache.Find(outline, hot, 0, 0, CAIRO_ANTIALIAS_DEFAULT);
    ASSERT_NE(kept, nullptr);
    for (int i = 1; i <= 300; ++i) {
        cairo_matrix_t once;
        cairo_matrix_init(&once, 0.02 + i * 0.0001, 0, 0, -0.02, 0, 0);
        ASSERT_NE(cache.Find(outline, once, 0, 0, CAIRO_ANTIALIAS_DEFAULT), nullptr);
        ASSERT_LE(cache.Bytes(), limit) << i;
        ASSERT_EQ(cache.Find(outline, hot, 0, 0, CAIRO_ANTIALIAS_DEFAULT), kept) << i;
    }
    EXPECT_LT(cache.Count(), 300u);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
}

// A glyph too large for a mask is filled as its outline is.
TEST(GlyphMaskCacheTest, GlyphsTooLargeForAMaskAreFilledAsPaths) {
    const std::shared_ptr<const Path> outline = Outline();
    const std::vector<PlacedGlyph> glyphs =
        Row(outline, Matrix::MatrixFromCoefficients(0.5f, 0, 0, -0.5f, 0, 0), {{-20, 300}});
    Page masked;
    Page filled;
    masked.surface.FillGlyphs(glyphs);
    FillAsPath(filled, glyphs);
    EXPECT_EQ(Compare(masked, filled).largest, 0);
}

// The colour bytes of a page, row by row.
std::vector<uint8_t> Bytes(Page& page) {
    std::vector<uint8_t> bytes;
    LockedBits bits = page.image->LockBits(false);
    const size_t rowBytes = size_t{page.image->GetWidth()} * 3;
    for (uint32_t row = 0; row < page.image->GetHeight(); ++row) {
        const uint8_t* start = bits.second + static_cast<size_t>(bits.first) * row;
        bytes.insert(bytes.end(), start, start + rowBytes);
    }
    page.image->UnlockBits();
    return bytes;
}

// Threads drawing the same outlines at once each draw through a cache of their own, and each
// gets the pixels one thread alone gets.
TEST(GlyphMaskCacheTest, ThreadsDrawTheSameGlyphsAtOnce) {
    const std::shared_ptr<const Path> outline = Outline();
    const std::vector<PlacedGlyph> glyphs =
        Row(outline, Matrix::MatrixFromCoefficients(0.03f, 0, 0, -0.03f, 0, 0),
            {{10, 40}, {40.25f, 40}, {70.5f, 40.75f}});
    Page alone;
    alone.surface.FillGlyphs(glyphs);
    const std::vector<uint8_t> expected = Bytes(alone);
    std::vector<int> mismatches(4, 0);
    std::vector<const GlyphMaskCache*> caches(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            caches[t] = &GlyphMaskCache::ForThisThread();
            for (int round = 0; round < 20; ++round) {
                Page page;
                page.surface.FillGlyphs(glyphs);
                mismatches[t] += Bytes(page) != expected ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (size_t t = 0; t < mismatches.size(); ++t) {
        EXPECT_EQ(mismatches[t], 0) << t;
        EXPECT_NE(caches[t], &GlyphMaskCache::ForThisThread()) << t;
    }
}

}  // namespace
}  // namespace Graphics
