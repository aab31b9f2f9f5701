// Thresholding and the probes on pages set in real fonts and rendered by poppler.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ocr/object_fill.h"
#include "ocr/ocr_job.h"
#include "ocr/threshold.h"
#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

using Testing::GreyImage;
using Testing::MakePage;
using Testing::PageSpec;
using Testing::ReadImage;

// Thresholds rendered pages and checks that ink and paper fall on opposite sides, that a negative
// gives nearly the same dark pixels, and that holes and objects of single glyphs are counted
// rightly. Threshold() chains otsu_threshold, which picks the value and reports inversion, with
// threshold_image, which rewrites the pixels. After that a pixel below 160 is dark, and the later
// checks, DarkBounds and the probes rely on this limit.
const std::vector<std::string> kProse = {
    "The quick brown fox jumps over the lazy dog near the river bank.",
    "Pack my box with five dozen liquor jugs, then call 0123456789.",
    "Sphinx of black quartz, judge my vow; the job requires extra pluck.",
};

struct Thresholded {
    GreyImage page;
    int32_t threshold = 0;
    bool inverted = false;
};

// Takes the page by value, because threshold_image writes into the pixels and the tests still need
// the grey original.
Thresholded Threshold(GreyImage page) {
    Thresholded out;
    out.threshold =
        otsu_threshold(page.pixels.data(), page.width, page.width, page.height, 0, &out.inverted);
    threshold_image(page.pixels.data(), page.width, page.width, page.height, out.threshold);
    out.page = std::move(page);
    return out;
}

TEST(OcrThresholdInterop, RenderedPagesSplitBetweenInkAndPaper) {
    Core::Testing::ScratchFolder scratch;
    for (const int dpi : {150, 300}) {
        PageSpec spec;
        spec.lines = kProse;
        spec.dpi = dpi;
        const auto file = MakePage(scratch, "page" + std::to_string(dpi), spec);
        ASSERT_FALSE(file.empty());
        GreyImage page;
        ASSERT_TRUE(ReadImage(file, page));
        // These are iterators into page.pixels. They may be read after the call below because
        // Threshold works on its own copy.
        const auto [ink, paper] = std::minmax_element(page.pixels.begin(), page.pixels.end());
        const Thresholded result = Threshold(page);
        EXPECT_FALSE(result.inverted);
        EXPECT_GT(result.threshold, *ink) << dpi;
        EXPECT_LT(result.threshold, *paper) << dpi;
        int64_t dark = 0;
        for (uint8_t v : result.page.pixels) {
            // No pixel may end in the band from 150 to 175, so the comparison with 160 is never a
            // close one.
            ASSERT_TRUE(v < 150 || v >= 176);
            dark += v < 160;
        }
        // Ink covers a small share of a page of three lines.
        EXPECT_GT(dark, 1000);
        // At most 2 percent of the page may be dark.
        EXPECT_LT(dark, static_cast<int64_t>(page.pixels.size()) / 50);

        // The negative through pnminvert is inverted back, with the mirrored threshold, and
        // gives the same dark pixels but for a few at the edges of the strokes.
        const auto negative = scratch / ("negative" + std::to_string(dpi) + ".pgm");
        const CodecInterop::ToolResult inverted =
            CodecInterop::RunTool(scratch, {"pnminvert", file.string()});
        ASSERT_EQ(inverted.exitCode, 0);
        // Written under the file name of the path built above, so that ReadImage finds it there.
        scratch.Write(negative.filename().string(), inverted.out);
        GreyImage negative_page;
        ASSERT_TRUE(ReadImage(negative, negative_page));
        const Thresholded back = Threshold(negative_page);
        EXPECT_TRUE(back.inverted);
        int64_t differ = 0;
        for (size_t i = 0; i < back.page.pixels.size(); ++i) {
            // Counts pixels that are dark in one result and light in the other.
            differ += (back.page.pixels[i] < 160) != (result.page.pixels[i] < 160);
        }
        // The limit is relative to the ink: with 10000 dark pixels, fewer than 500 may differ.
        EXPECT_LT(differ, dark / 20) << dpi;
        EXPECT_NEAR(back.threshold, result.threshold, 40) << dpi;
    }
}

// The bounds of the dark pixels of a thresholded page.
struct Bounds {
    // Starts inside out, so the first dark pixel sets all four edges. A page without dark pixels
    // keeps x1 at -1, which the glyph test uses to detect an empty page.
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
};

Bounds DarkBounds(const GreyImage& page) {
    Bounds b;
    for (int32_t y = 0; y < page.height; ++y) {
        for (int32_t x = 0; x < page.width; ++x) {
            if (page.At(x, y) < 160) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
        }
    }
    return b;
}

TEST(OcrThresholdInterop, HolesAndObjectsOfRenderedGlyphs) {
    Core::Testing::ScratchFolder scratch;
    struct Case {
        const char* glyph;
        int32_t holes;
        int32_t objects;
    };
    // Holes are enclosed white areas and objects are separate dark parts: B has two holes in one
    // object, while the i and the colon are two objects without a hole.
    const Case cases[] = {{"o", 1, 1}, {"e", 1, 1}, {"B", 2, 1},
                          {"8", 2, 1}, {"i", 0, 2}, {":", 0, 2}};
    for (const char* font : {"DejaVuSans", "LiberationSerif"}) {
        for (const Case& c : cases) {
            PageSpec spec;
            spec.lines = {c.glyph};
            spec.font = font;
            spec.size = 48;
            spec.dpi = 150;
            spec.options = {"--page", "90", "90", "--margin", "12"};
            const auto file =
                MakePage(scratch, std::string(font) + "-" + std::to_string(c.glyph[0]), spec);
            ASSERT_FALSE(file.empty());
            GreyImage page;
            ASSERT_TRUE(ReadImage(file, page));
            Thresholded t = Threshold(page);
            const Bounds b = DarkBounds(t.page);
            ASSERT_GE(b.x1, 0) << font << " " << c.glyph;
            // The map only points at the pixels of t, so t must outlive both probes.
            pixmap map{t.page.pixels.data(), t.page.width, t.page.height, 1};
            CurrentJob lock(nullptr);
            // The probes take both x bounds first and then both y bounds, unlike the order in
            // Bounds. All four are plain integers, so the compiler would not notice a swap.
            EXPECT_EQ(num_hole(b.x0, b.x1, b.y0, b.y1, &map, 160, nullptr), c.holes)
                << font << " " << c.glyph;
            EXPECT_EQ(num_obj(b.x0, b.x1, b.y0, b.y1, &map, 160), c.objects)
                << font << " " << c.glyph;
        }
    }
}

TEST(OcrThresholdInterop, AllWhitePageHasNoContrast) {
    Core::Testing::ScratchFolder scratch;
    PageSpec spec;
    spec.dpi = 150;
    const auto file = MakePage(scratch, "white", spec);
    GreyImage page;
    ASSERT_TRUE(ReadImage(file, page));
    // Anything printed about the blank page is captured and dropped; only the returned value
    // counts.
    testing::internal::CaptureStderr();
    // The spec has no lines, so the page is blank. With no contrast to split, the result is 160,
    // the same limit used for dark pixels elsewhere here.
    EXPECT_EQ(otsu_threshold(page.pixels.data(), page.width, page.width, page.height, 0), 160);
    testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace Ocr
