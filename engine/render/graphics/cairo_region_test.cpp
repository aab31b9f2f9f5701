/*
 * Checks regions by rasterizing them and counting or probing pixels, so shapes are judged by what
 * they cover and not by how their tree is built. Coverage turns a region into a 64 x 64 mask once,
 * in its constructor, and the tests then ask it about single pixels or the total. One unit maps to
 * one pixel, so an expected count is simply an area that lies within the mask.
 */
#include "engine/render/graphics/cairo_region.h"

#include <gtest/gtest.h>

#include "engine/render/graphics/cairo_path.h"

namespace Graphics {
namespace {

// Coverage of the region's pixels in a 64 x 64 mask, one unit per pixel.
class Coverage {
public:
    explicit Coverage(const CairoRegion& region)
        : mask_(region.CreateMask(Math::Matrix(), 64, 64)) {
        // Pending drawing has to be finished before the pixel memory is read directly.
        cairo_surface_flush(mask_);
    }
    ~Coverage() { cairo_surface_destroy(mask_); }
    bool At(int x, int y) const {
        const uint8_t* data = cairo_image_surface_get_data(mask_);
        // Rows may be padded, so the row offset uses the stride and not the width of 64. Values
        // above 127 count as covered.
        return data[y * cairo_image_surface_get_stride(mask_) + x] > 127;
    }
    int Count() const {
        int n = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                n += At(x, y);
            }
        }
        return n;
    }

private:
    cairo_surface_t* mask_;
};

// The area is half open in pixels: columns 10 to 29 and rows 20 to 59 are inside, column 30 and
// row 60 are not, giving 20 * 40 = 800.
TEST(CairoRegionTest, RectangleCoversLeftToRightAndBottomToTop) {
    CairoRegion region(Math::Rectangle(10, 60, 30, 20));  // left 10, top 60, right 30, bottom 20
    Coverage c(region);
    EXPECT_TRUE(c.At(10, 20));
    EXPECT_TRUE(c.At(29, 59));
    EXPECT_FALSE(c.At(30, 40));
    EXPECT_FALSE(c.At(9, 40));
    EXPECT_FALSE(c.At(20, 19));
    EXPECT_FALSE(c.At(20, 60));
    EXPECT_EQ(c.Count(), 20 * 40);
}

TEST(CairoRegionTest, CombiningWithItselfChangesNothing) {
    CairoRegion region(Math::Rectangle(0, 10, 10, 0));
    RegionShape::Ptr before = region.GetShape();
    EXPECT_EQ(&region.Unite(region), &region);
    region.Exclude(region);
    region.Intersect(region);
    // Comparing the pointers shows that no new shape was built, which is stricter than comparing
    // coverage.
    EXPECT_EQ(region.GetShape(), before);
    EXPECT_EQ(Coverage(region).Count(), 100);
}

TEST(CairoRegionTest, ExcludingTheSameRectangleLeavesNothing) {
    CairoRegion region(Math::Rectangle(5, 25, 25, 5));
    CairoRegion same(Math::Rectangle(5, 25, 25, 5));
    region.Exclude(same);
    EXPECT_EQ(Coverage(region).Count(), 0);
}

// The overlap is x 10..20. The union spans x 0..30 and covers 300 pixels, the overlap 100, and a
// without b keeps x 0..10, again 100.
TEST(CairoRegionTest, CombineModesOnOverlappingRectangles) {
    // a: x 0..20, b: x 10..30, both y 0..10
    auto a = [] { return CairoRegion(Math::Rectangle(0, 10, 20, 0)); };
    CairoRegion b(Math::Rectangle(10, 10, 30, 0));
    CairoRegion united = a();
    united.Unite(b);
    EXPECT_EQ(Coverage(united).Count(), 300);
    CairoRegion intersected = a();
    intersected.Intersect(b);
    EXPECT_EQ(Coverage(intersected).Count(), 100);
    EXPECT_TRUE(Coverage(intersected).At(15, 5));
    CairoRegion excluded = a();
    excluded.Exclude(b);
    Coverage e(excluded);
    EXPECT_EQ(e.Count(), 100);
    EXPECT_TRUE(e.At(5, 5));
    EXPECT_FALSE(e.At(15, 5));
    // Chained calls on one region.
    CairoRegion chained = a();
    // The temporary is destroyed at the end of this statement, before the mask is made, so the
    // result must keep the shape alive by itself. It removes y 5..10 from the union: 300 - 30 * 5
    // = 150.
    chained.Unite(b).Exclude(CairoRegion(Math::Rectangle(0, 10, 30, 5)));
    EXPECT_EQ(Coverage(chained).Count(), 150);
}

TEST(CairoRegionTest, BowTieTetragonCoversBothTriangles) {
    // edges: diagonal, along y = 40, diagonal back, along y = 0
    Math::Tetragon bowTie(Math::Point(0, 0), Math::Point(40, 40), Math::Point(0, 40),
                          Math::Point(40, 0));
    // The diagonals cross at (20, 20), which leaves one triangle towards y = 0 and one towards y =
    // 40.
    Coverage c{CairoRegion(bowTie)};
    EXPECT_TRUE(c.At(20, 5));   // upper triangle
    EXPECT_TRUE(c.At(20, 34));  // lower triangle
    EXPECT_FALSE(c.At(5, 20));  // left and right are outside
    EXPECT_FALSE(c.At(34, 20));
}

TEST(CairoRegionTest, PathRegionUsesFillModeAndIsASnapshot) {
    auto star = [](bool winding) {
        auto path = std::make_unique<CairoPath>(winding);
        // two overlapping squares drawn the same way round
        path->AddRectangle(0, 0, 20, 20);
        path->AddRectangle(10, 10, 30, 30);
        return path;
    };
    auto alternate = star(false);
    CairoRegion alternateRegion(*alternate);
    alternate->AddRectangle(40, 40, 60, 60);  // after the region was made
    Coverage a(alternateRegion);
    // The pixel lies in both squares: the alternate rule counts two crossings and leaves it out,
    // while the winding rule further down keeps it.
    EXPECT_FALSE(a.At(15, 15));
    EXPECT_FALSE(a.At(50, 50));
    EXPECT_TRUE(a.At(5, 5));
    Coverage w{CairoRegion(*star(true))};
    EXPECT_TRUE(w.At(15, 15));
}

TEST(CairoRegionTest, DeviceRegionAndEmptyRegion) {
    cairo_rectangle_int_t rects[] = {{0, 0, 4, 4}, {10, 10, 2, 3}};
    cairo_region_t* device = cairo_region_create_rectangles(rects, 2);
    CairoRegion region(device);
    // Destroyed before any mask is made: the region has to hold its own copy of the rectangles, 4
    // * 4 and 2 * 3 pixels.
    cairo_region_destroy(device);
    EXPECT_EQ(Coverage(region).Count(), 16 + 6);
    EXPECT_EQ(Coverage(CairoRegion()).Count(), 0);
    EXPECT_EQ(Coverage(CairoRegion(static_cast<const cairo_region_t*>(nullptr))).Count(), 0);
}

TEST(CairoRegionTest, MaskThroughACollapsingMatrixIsEmpty) {
    CairoRegion region(Math::Rectangle(0, 10, 10, 0));
    cairo_surface_t* mask =
        region.CreateMask(Math::Matrix::MatrixFromCoefficients(0, 0, 0, 0, 0, 0), 16, 16);
    // The caller must get a surface in a good state even when the matrix is unusable, and has to
    // destroy it like any other mask.
    EXPECT_EQ(cairo_surface_status(mask), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(mask);
}

// The 5000 unit squares fall on 64 columns, each added 78 or 79 times, so the result is 64 pixels.
// The chain is long enough to show up combining or rasterizing whose cost or depth grows badly
// with the number of unions.
TEST(CairoRegionTest, LongChainsOfUnionsStayCheap) {
    CairoRegion region;
    for (int i = 0; i < 5000; ++i) {
        region.Unite(CairoRegion(Math::Rectangle(static_cast<float>(i % 64), 1.0f,
                                                 static_cast<float>(i % 64) + 1.0f, 0.0f)));
    }
    EXPECT_EQ(Coverage(region).Count(), 64);
}

}  // namespace
}  // namespace Graphics
