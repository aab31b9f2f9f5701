// Page clean-up on drawn pages and pages of real text: dust, smoothing, pictures, melted
// serifs, and pages no text comes from.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_scan.h"
#include "ocr/job_holder.h"
#include "ocr/page_cleanup.h"
#include "ocr/page_measures.h"
#include "ocr/page_segmentation.h"
#include "ocr/pixel_access.h"
#include "ocr/pnm.h"
#include "ocr/test_job.h"
#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

using CodecInterop::RunTool;
using Testing::MakePage;
using Testing::PageSpec;

// Reads a PNM file into the test job's image.
bool Load(Testing::TestJob& job, const std::filesystem::path& file) {
    std::free(job->image.p);
    job->image = pixmap{};
    PnmReader reader;
    reader.SetQuiet(true);
    return reader.Read(file.c_str(), &job->image) >= 0;
}

int32_t BoxCount(const ocr_job* job) {
    return job->boxes.n;
}

void FillRect(Testing::TestJob& job, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
              uint8_t value) {
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            job.Set(x, y, value);
        }
    }
}

const std::vector<std::string> kProse = {
    "Dust on a scanned page looks like tiny dots,",
    "and the engine removes it before it reads.",
    "Only the letters of the text should stay.",
};

TEST(OcrCleanupInterop, AutomaticDustSizeRemovesSpecksButNoLetter) {
    Core::Testing::ScratchFolder scratch;
    PageSpec spec;
    spec.lines = kProse;
    spec.dpi = 300;
    spec.options = {"--page", "320", "90", "--margin", "12"};
    const auto file = MakePage(scratch, "prose", spec);
    Testing::TestJob clean;
    ASSERT_TRUE(Load(clean, file));
    threshold_page(clean.get());
    segment_page(clean.get());

    Testing::TestJob specked;
    ASSERT_TRUE(Load(specked, file));
    // 300 specks of one or two pixels where the page is white all round.
    std::mt19937 random(150);
    const int32_t w = specked->image.x;
    const int32_t h = specked->image.y;
    int32_t drawn = 0;
    while (drawn < 300) {
        const int32_t x = std::uniform_int_distribution<int32_t>(4, w - 6)(random);
        const int32_t y = std::uniform_int_distribution<int32_t>(4, h - 6)(random);
        bool white = true;
        for (int32_t j = -4; j <= 5 && white; ++j) {
            for (int32_t i = -4; i <= 5 && white; ++i) {
                white = specked->image.p[(y + j) * w + x + i] > 200;
            }
        }
        if (!white) {
            continue;
        }
        specked.Set(x, y, 0);
        if (drawn % 2 == 1) {
            specked.Set(x + 1, y, 0);
        }
        ++drawn;
    }
    threshold_page(specked.get());
    segment_page(specked.get());
    EXPECT_GT(specked->dust_size, 1);
    EXPECT_EQ(BoxCount(specked.get()), BoxCount(clean.get()));
}

TEST(OcrCleanupInterop, DustRules) {
    // Dust size 0 removes nothing, but a single light pixel inside a big letter is filled.
    Testing::TestJob job;
    job.Blank(200, 100, 255);
    FillRect(job, 20, 10, 60, 60, 0);
    job.Set(40, 30, 255);
    job.Set(150, 80, 0);  // a speck
    job->dust_size = 0;
    scan_boxes(&job->image);
    const int32_t boxes = BoxCount(job.get());
    remove_dust(job.get());
    EXPECT_EQ(BoxCount(job.get()), boxes);
    EXPECT_LT(pixel_value(&job->image, 40, 30), 160);

    // A page of boxes at most 3 pixels high finds no dust size and removes nothing.
    Testing::TestJob bars;
    bars.Blank(200, 100, 255);
    for (int32_t i = 0; i < 10; ++i) {
        FillRect(bars, 10 + 15 * i, 20, 20 + 15 * i, 22, 0);
    }
    scan_boxes(&bars->image);
    remove_dust(bars.get());
    EXPECT_EQ(bars->dust_size, -1);
    EXPECT_EQ(BoxCount(bars.get()), 10);
}

TEST(OcrCleanupInterop, LonelySpecksAndMarginBoxes) {
    Testing::TestJob job;
    job.Blank(400, 400, 255);
    FillRect(job, 100, 200, 110, 220, 0);  // a letter
    FillRect(job, 113, 205, 114, 206, 0);  // a speck beside it
    FillRect(job, 300, 300, 301, 301, 0);  // a lone speck
    FillRect(job, 200, 20, 206, 28, 0);    // small box in the top quarter, on a line
    FillRect(job, 250, 20, 256, 28, 0);    // the same without a line
    scan_boxes(&job->image);
    job->numC = 10;
    job->sumY = 200;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        box* b = static_cast<box*>(e->data);
        if (b->x0 == 200) {
            b->m4 = 30;
        }
        if (b->x0 == 100) {
            b->c = 'l';
        }
    }
    remove_dust2();
    std::vector<int32_t> left;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        left.push_back(static_cast<box*>(e->data)->x0);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<int32_t>{100, 113, 200}));
}

TEST(OcrCleanupInterop, BigLettersAreSmoothed) {
    Testing::TestJob job;
    job.Blank(120, 120, 255);
    FillRect(job, 30, 20, 45, 90, 0);  // a stem 16 wide and 71 high
    job.Set(30, 50, 255);              // a notch in its left edge
    job.Set(46, 70, 0);                // a spur on its right edge
    FillRect(job, 80, 20, 85, 90, 0);  // a letter 6 wide: never smoothed
    job.Set(80, 50, 255);
    scan_boxes(&job->image);
    smooth_big_chars(job.get());
    EXPECT_LT(pixel_value(&job->image, 30, 50), 160);
    EXPECT_GE(pixel_value(&job->image, 46, 70), 160);
    EXPECT_GE(pixel_value(&job->image, 80, 50), 160);
}

TEST(OcrCleanupInterop, PicturesOfTablesAndBorders) {
    // The frame's two cells are boxes of their own (inner borders): with 6 letters it touches
    // 8 boxes and stays, with 20 it touches 22 and goes.
    for (const int32_t letters : {20, 6}) {
        Testing::TestJob job;
        job.Blank(400, 300, 255);
        // A table frame over most of the page with two inner rules, letters in its cells.
        FillRect(job, 10, 10, 390, 12, 0);
        FillRect(job, 10, 288, 390, 290, 0);
        FillRect(job, 10, 10, 12, 290, 0);
        FillRect(job, 388, 10, 390, 290, 0);
        FillRect(job, 200, 10, 202, 290, 0);
        for (int32_t i = 0; i < letters; ++i) {
            const int32_t x = 30 + (i % 10) * 35;
            const int32_t y = 40 + (i / 10) * 60;
            FillRect(job, x, y, x + 8, y + 14, 0);
        }
        scan_boxes(&job->image);
        detect_pictures(job.get());
        remove_pictures(job.get());
        bool frame = false;
        for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
            const box* b = static_cast<box*>(e->data);
            frame = frame || (b->x0 == 10 && b->y0 == 10 && b->x1 == 390 && b->y1 == 290);
        }
        EXPECT_EQ(frame, letters == 6) << letters;
    }
    // A strip along the bottom edge, full width, with dark corners.
    Testing::TestJob strip;
    strip.Blank(400, 300, 255);
    FillRect(strip, 0, 270, 399, 299, 0);
    FillRect(strip, 50, 50, 58, 64, 0);
    FillRect(strip, 70, 50, 78, 64, 0);
    scan_boxes(&strip->image);
    detect_pictures(strip.get());
    remove_pictures(strip.get());
    EXPECT_EQ(BoxCount(strip.get()), 2);
    // Two touching pictures become one covering both.
    Testing::TestJob two;
    two.Blank(500, 400, 255);
    FillRect(two, 20, 20, 220, 150, 0);
    FillRect(two, 221, 100, 420, 300, 128);
    two.Set(221, 100, 0);
    for (int32_t i = 0; i < 3; ++i) {
        FillRect(two, 30 + 20 * i, 350, 38 + 20 * i, 364, 0);
    }
    scan_boxes(&two->image);
    for (list_element* e = two->boxes.start.next; e != &two->boxes.stop; e = e->next) {
        box* b = static_cast<box*>(e->data);
        if (b->x1 - b->x0 > 100) {
            b->c = kPicture;
        }
    }
    remove_pictures(two.get());
    int32_t pictures = 0;
    for (list_element* e = two->boxes.start.next; e != &two->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        if (b->c == kPicture) {
            ++pictures;
            EXPECT_EQ(b->x0, 20);
            EXPECT_EQ(b->y1, 300);
        }
    }
    EXPECT_EQ(pictures, 1);
}

// Two serifed letters joined by a bar drawn along their top or bottom row.
struct Joined {
    int32_t boxes = 0;
    int32_t left_x1 = 0;
    int32_t right_x0 = 0;
};

Joined JoinAndSplit(const Core::Testing::ScratchFolder& scratch, bool top, int32_t bar) {
    PageSpec spec;
    spec.lines = {"I I"};
    spec.font = "LiberationSerif";
    spec.size = 36;
    spec.dpi = 150;
    spec.options = {"--page", "90", "70", "--margin", "8"};
    Testing::TestJob job;
    if (!Load(job, MakePage(scratch, "serifs", spec))) {
        return {};
    }
    threshold_page(job.get());
    scan_boxes(&job->image);
    std::vector<box*> letters;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        letters.push_back(static_cast<box*>(e->data));
    }
    if (letters.size() != 2) {
        return {};
    }
    std::sort(letters.begin(), letters.end(), [](box* a, box* b) { return a->x0 < b->x0; });
    const int32_t x0 = letters[0]->x0;
    const int32_t x1 = letters[1]->x1;
    const int32_t y = top ? letters[0]->y0 : letters[0]->y1 - bar + 1;
    // The bar: `bar` rows over the gap between the two serifs, touching both.
    FillRect(job, letters[0]->x1 - 2, y, letters[1]->x0 + 2, y + bar - 1, 0);
    free_boxes(&job->boxes);
    list_init(&job->boxes);
    scan_boxes(&job->image);
    remove_melted_serifs(job.get());
    Joined result;
    result.boxes = BoxCount(job.get());
    std::vector<box*> parts;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        parts.push_back(static_cast<box*>(e->data));
    }
    std::sort(parts.begin(), parts.end(), [](box* a, box* b) { return a->x0 < b->x0; });
    if (parts.size() >= 2 && parts[0]->x0 == x0 && parts.back()->x1 == x1) {
        result.left_x1 = parts[0]->x1;
        result.right_x0 = parts[1]->x0;
    }
    return result;
}

TEST(OcrCleanupInterop, MeltedSerifsAreSplit) {
    Core::Testing::ScratchFolder scratch;
    const Joined at_top = JoinAndSplit(scratch, true, 2);
    EXPECT_EQ(at_top.boxes, 2);
    EXPECT_EQ(at_top.right_x0, at_top.left_x1 + 2);  // the cut column belongs to neither
    const Joined at_bottom = JoinAndSplit(scratch, false, 2);
    EXPECT_EQ(at_bottom.boxes, 2);
    EXPECT_EQ(at_bottom.right_x0, at_bottom.left_x1 + 1);  // the cut column is the right one's
}

TEST(OcrCleanupInterop, PagesWithoutTextFinish) {
    Core::Testing::ScratchFolder scratch;
    struct Case {
        int32_t w;
        int32_t h;
        uint8_t value;
    };
    for (const Case& c : {Case{300, 200, 0}, Case{1, 1, 0}, Case{20000, 1, 0}}) {
        Testing::TestJob job;
        job.Blank(c.w, c.h, c.value);
        testing::internal::CaptureStderr();
        threshold_page(job.get());
        segment_page(job.get());
        testing::internal::GetCapturedStderr();
        EXPECT_LE(BoxCount(job.get()), 1) << c.w << "x" << c.h;
    }
    // A dithered photograph: many specks, no text, a finished run.
    const CodecInterop::ToolResult ramp =
        RunTool(scratch, {"sh", "-c", "pgmramp -ellipse 400 300 | pamditherbw | pamtopnm"});
    ASSERT_EQ(ramp.exitCode, 0);
    const auto photo = scratch.Write("photo.pbm", ramp.out);
    Testing::TestJob job;
    ASSERT_TRUE(Load(job, photo));
    testing::internal::CaptureStderr();
    threshold_page(job.get());
    segment_page(job.get());
    testing::internal::GetCapturedStderr();
    EXPECT_LT(job->lines.num_lines, kMaxLines);
}

TEST(OcrCleanupInterop, AtMostTenTwentyThreeLines) {
    Core::Testing::ScratchFolder scratch;
    PageSpec spec;
    for (int i = 0; i < 1100; ++i) {
        spec.lines.push_back("ab cd " + std::to_string(i));
    }
    spec.size = 2;
    spec.dpi = 300;
    spec.options = {"--page", "40", "3400", "--margin", "2", "--leading", "3"};
    const auto file = MakePage(scratch, "tiny", spec);
    Testing::TestJob job;
    ASSERT_TRUE(Load(job, file));
    threshold_page(job.get());
    job->mode = 0;
    testing::internal::CaptureStderr();
    segment_page(job.get());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Warning: lines>MAXlines"), std::string::npos);
    EXPECT_EQ(job->lines.num_lines, kMaxLines);
}

}  // namespace
}  // namespace Ocr
