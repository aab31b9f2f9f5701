// Page clean-up on pages of real text set by reportlab and rendered by poppler, and on pictures
// netpbm draws: dust, melted serifs, and pages no text comes from.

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
#include "tests/ocr/job_drawing.h"
#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

using CodecInterop::RunTool;
using Testing::BoxCount;
using Testing::FillRect;
using Testing::MakePage;
using Testing::PageSpec;

// Reads a PNM file into the test job's image.
bool Load(Testing::TestJob& job, const std::filesystem::path& file) {
    // The job owns its pixels, so the old ones are freed before the reader puts new ones in their
    // place. Clearing the pixmap as well means a failed read leaves no pointer to freed memory.
    std::free(job->image.p);
    job->image = pixmap{};
    PnmReader reader;
    reader.SetQuiet(true);
    return reader.Read(file.c_str(), &job->image) >= 0;
}

// The dots on the i's, the commas and the full stop are the small shapes that clean-up could
// mistake for dust.
const std::vector<std::string> kProse = {
    "Dust on a scanned page looks like tiny dots,",
    "and the engine removes it before it reads.",
    "Only the letters of the text should stay.",
};

// The same page is segmented twice, once as rendered and once with specks added. Equal box counts
// are the test: a speck that stays raises the count and a letter that goes lowers it.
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
        // The window below reaches from 4 pixels before the point to 5 after it. With x between 4
        // and w - 6 it covers columns 0 to w - 1 at the widest, so no read leaves the image; the
        // same holds for y.
        const int32_t x = std::uniform_int_distribution<int32_t>(4, w - 6)(random);
        const int32_t y = std::uniform_int_distribution<int32_t>(4, h - 6)(random);
        bool white = true;
        for (int32_t j = -4; j <= 5 && white; ++j) {
            for (int32_t i = -4; i <= 5 && white; ++i) {
                // The extra column on the right leaves room for the second pixel of a wide speck,
                // with 4 white pixels still beyond it. Specks already drawn are black, so a new
                // one cannot land close enough to join them.
                white = specked->image.p[(y + j) * w + x + i] > 200;
            }
        }
        if (!white) {
            continue;
        }
        specked.Set(x, y, 0);
        // Every second speck is two pixels wide, which makes 150 of each size.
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

// Two serifed letters joined by a bar drawn along their top or bottom row.
struct Joined {
    int32_t boxes = 0;
    // The two inner edges stay 0 unless the outer edges of the pair are where they were before the
    // bar was drawn. Since the tests expect a difference of 2 or 1 between them, two zeros fail.
    int32_t left_x1 = 0;
    int32_t right_x0 = 0;
};

// The page is scanned once to find the two letters, the bar is drawn between them, and a second
// scan sees them as joined before remove_melted_serifs cuts them. If the page fails to load or
// does not give exactly two boxes, the result is all zeros.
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
    // The outer edges are copied now because the boxes in letters are freed before the edges are
    // compared.
    const int32_t x0 = letters[0]->x0;
    const int32_t x1 = letters[1]->x1;
    // Box edges are inclusive, hence the + 1. With y1 = 100 and a bar of 2 rows, the bar starts at
    // 99 and fills rows 99 and 100.
    const int32_t y = top ? letters[0]->y0 : letters[0]->y1 - bar + 1;
    // The bar: `bar` rows over the gap between the two serifs, touching both.
    FillRect(job, letters[0]->x1 - 2, y, letters[1]->x0 + 2, y + bar - 1, 0);
    // The list is emptied and set up again so that the second scan does not add its boxes to those
    // of the separate letters.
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
    // Both outer edges must be unchanged, so a split that trims or loses part of a letter does not
    // count.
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
    // Pages that are black all over: an ordinary one, a single pixel and a strip one row high. All
    // the ink touches, so at most one box may remain.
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
    // Dithering leaves a great many specks, and they must not be taken for so many text lines that
    // the table fills up.
    EXPECT_LT(job->lines.num_lines, kMaxLines);
}

TEST(OcrCleanupInterop, AtMostTenTwentyThreeLines) {
    Core::Testing::ScratchFolder scratch;
    PageSpec spec;
    // 1100 lines are more than the line table holds. At a leading of 3 they take 3300 of the page
    // height of 3400, so they all fit on one page.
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
    // The surplus has to be reported on stderr, and the count must then stop exactly at the limit.
    EXPECT_NE(err.find("Warning: lines>MAXlines"), std::string::npos);
    EXPECT_EQ(job->lines.num_lines, kMaxLines);
}

}  // namespace
}  // namespace Ocr
