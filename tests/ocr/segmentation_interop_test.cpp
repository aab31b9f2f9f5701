// Page segmentation on pages set in real fonts: the boxes against ImageMagick's connected
// components, the text lines against pdftotext's line boxes, rotation, zoning and clean-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_scan.h"
#include "ocr/job_holder.h"
#include "ocr/page_cleanup.h"
#include "ocr/page_measures.h"
#include "ocr/page_segmentation.h"
#include "ocr/pnm.h"
#include "ocr/test_job.h"
#include "ocr/text_lines.h"
#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

using CodecInterop::RunTool;
using Testing::MakePage;
using Testing::PageSpec;

// Checks thresholding, box scanning, gluing and line finding on typeset pages, mostly against what
// ImageMagick, pdftotext and pnmrotate say of the same page. A typical test builds a page with
// MakePage, loads it into a PageJob and calls threshold_page, then either scan_boxes for the raw
// boxes or segment_page for glued boxes and lines. Results are read back from the job: the boxes
// through Boxes(), the lines from job->lines, whose text lines count from 1. The helpers turn the
// tools' text output into Rects so that both sides can be compared in pixels.
const char* const kFonts[] = {"DejaVuSans", "DejaVuSerif", "LiberationSans", "LiberationSerif",
                              "LiberationMono"};

// A job holding a page read from a PNM file, current while it lives.
class PageJob {
public:
    // A negative result from Read leaves ok() false, so the tests assert ok() before they use the
    // image.
    explicit PageJob(const std::filesystem::path& file) : current_(holder_.get()) {
        PnmReader reader;
        reader.SetQuiet(true);
        ok_ = reader.Read(file.c_str(), &holder_->image) >= 0;
    }
    bool ok() const { return ok_; }
    ocr_job* operator->() const { return holder_.get(); }
    ocr_job* get() const { return holder_.get(); }

    // Walks the job's linked list from behind the start sentinel up to the stop sentinel. The
    // vector is a snapshot of pointers and the boxes stay with the job, so call it again after a
    // step that glues or adds boxes.
    std::vector<box*> Boxes() const {
        std::vector<box*> boxes;
        for (list_element* e = holder_->boxes.start.next; e != &holder_->boxes.stop; e = e->next) {
            boxes.push_back(static_cast<box*>(e->data));
        }
        return boxes;
    }

private:
    // The order matters: current_ is built from the pointer that holder_ gives, so holder_ must be
    // declared first. Destruction runs the other way, and the job stops being current before it
    // goes.
    JobHolder holder_;
    CurrentJob current_;
    bool ok_ = false;
};

using Rect = std::tuple<int32_t, int32_t, int32_t, int32_t>;  // x0, y0, x1, y1

// The 8-connected dark components ImageMagick finds on a thresholded page.
std::multiset<Rect> ImageMagickComponents(const Core::Testing::ScratchFolder& scratch,
                                          const std::filesystem::path& file) {
    const CodecInterop::ToolResult result =
        RunTool(scratch, {"convert", file.string(), "-define", "connected-components:verbose=true",
                          "-connected-components", "8", "null:"});
    std::multiset<Rect> rects;
    std::istringstream lines(result.out);
    std::string line;
    while (std::getline(lines, line)) {
        // The verbose listing also holds a heading and the light components, such as the paper.
        // Only lines coloured gray(0) are the dark ones.
        if (line.find("gray(0)") == std::string::npos) {
            continue;
        }
        int id, w, h, x, y;
        if (std::sscanf(line.c_str(), " %d: %dx%d+%d+%d", &id, &w, &h, &x, &y) == 5) {
            // ImageMagick gives width, height and offset, while a box stores its last column and
            // row inclusively: 3x5+10+20 becomes 10, 20, 12, 24.
            rects.insert({x, y, x + w - 1, y + h - 1});
        }
    }
    return rects;
}

// Writes the job's thresholded page as a PGM of black and white.
std::filesystem::path WriteThresholded(const Core::Testing::ScratchFolder& scratch,
                                       const ocr_job* job, const std::string& name) {
    std::string bytes =
        "P5\n" + std::to_string(job->image.x) + " " + std::to_string(job->image.y) + "\n255\n";
    const size_t count = static_cast<size_t>(job->image.x) * job->image.y;
    for (size_t i = 0; i < count; ++i) {
        // Masking the low three bits does not move the limit, since 160 is a multiple of 8: 159
        // becomes 152 and is written black, 167 becomes 160 and is written white.
        bytes += (job->image.p[i] & ~7) < 160 ? '\0' : '\xFF';
    }
    return scratch.Write(name, bytes);
}

const std::vector<std::string> kLines = {
    "Hamburgefonstiv quick jumps, 1234!",
    "Bold ideas: oval eggs & dotted i j.",
};

TEST(OcrSegmentationInterop, OuterBordersAreTheDarkComponents) {
    Core::Testing::ScratchFolder scratch;
    int pages = 0;
    for (const char* font : kFonts) {
        for (const double size : {10.0, 12.0}) {
            for (const int dpi : {150, 300}) {
                PageSpec spec;
                spec.lines = kLines;
                spec.font = font;
                spec.size = size;
                spec.dpi = dpi;
                spec.options = {"--page", "300", "70", "--margin", "10"};
                const std::string name =
                    std::string(font) + std::to_string(int(size)) + "-" + std::to_string(dpi);
                const auto file = MakePage(scratch, name, spec);
                ASSERT_FALSE(file.empty());
                PageJob job(file);
                ASSERT_TRUE(job.ok());
                threshold_page(job.get());
                const auto thresholded = WriteThresholded(scratch, job.get(), name + "-t.pgm");
                // The raw scan is needed here, not segment_page: gluing would join the dot of an i
                // to its stem, and ImageMagick counts those as two components.
                scan_boxes(&job->image);
                std::multiset<Rect> ours;
                for (const box* b : job.Boxes()) {
                    // A hole has a first frame of negative volume. ImageMagick's dark components
                    // include no holes, so only boxes with a positive outer frame are compared.
                    // The multiset keeps duplicates, so a border found twice would show up as a
                    // difference.
                    if (b->num_frames > 0 && b->frame_vol[0] > 0) {
                        ours.insert({b->x0, b->y0, b->x1, b->y1});
                    }
                }
                EXPECT_EQ(ours, ImageMagickComponents(scratch, thresholded)) << name;
                ++pages;
            }
        }
    }
    // Five fonts, two sizes and two resolutions make 20 pages.
    EXPECT_EQ(pages, 20);
}

TEST(OcrSegmentationInterop, HolesAndDotsAreGlued) {
    Core::Testing::ScratchFolder scratch;
    PageSpec spec;
    spec.lines = {"o"};
    spec.size = 40;
    spec.dpi = 150;
    spec.options = {"--page", "80", "80", "--margin", "10"};
    PageJob o(MakePage(scratch, "o", spec));
    ASSERT_TRUE(o.ok());
    threshold_page(o.get());
    // The letter alone yields two boxes, its outer border and its hole.
    EXPECT_EQ(scan_boxes(&o->image), 2);
    glue_holes_inside_chars(o.get());
    ASSERT_EQ(o.Boxes().size(), 1u);
    const box* glued = o.Boxes()[0];
    // The count of inner boxes made it 1, the merge of the hole one more.
    EXPECT_EQ(glued->num_subboxes, 2);
    EXPECT_EQ(glued->num_frames, 2);
    // The sign of the volume tells the frames apart: frame 0 is still the outer border, and the
    // glued hole follows it as frame 1.
    EXPECT_GT(glued->frame_vol[0], 0);
    EXPECT_LT(glued->frame_vol[1], 0);
    EXPECT_EQ(o->numC, 1);

    // At 300 dpi every dot of i and j is glued to its stem.
    spec.lines = {"iii jij minimum"};
    spec.size = 12;
    spec.dpi = 300;
    spec.options = {"--page", "200", "50", "--margin", "10"};
    PageJob dots(MakePage(scratch, "dots", spec));
    ASSERT_TRUE(dots.ok());
    threshold_page(dots.get());
    const int32_t scanned = scan_boxes(&dots->image);
    // i i i j i j m i n i m u m: 13 letters, 6 dots of i and 2 of j
    EXPECT_EQ(scanned, 21);
    // segment_page scans the page itself, as the tests that call it straight after threshold_page
    // show. The 21 boxes scanned above must therefore not remain beside the new ones: 21 less 8
    // glued dots leaves 13.
    segment_page(dots.get());
    EXPECT_EQ(dots.Boxes().size(), 13u);
    // Lines are numbered from 1, so 0 would mean a letter that belongs to no line.
    for (const box* b : dots.Boxes()) {
        EXPECT_NE(b->line, 0);
    }
}

// The line boxes of pdftotext -bbox-layout, in pixels, top to bottom.
std::vector<Rect> PdftotextLines(const Core::Testing::ScratchFolder& scratch,
                                 const std::filesystem::path& pdf, int dpi) {
    const CodecInterop::ToolResult result =
        RunTool(scratch, {"pdftotext", "-bbox-layout", pdf.string(), "-"});
    std::vector<Rect> lines;
    size_t at = 0;
    while ((at = result.out.find("<line ", at)) != std::string::npos) {
        double x0, y0, x1, y1;
        if (std::sscanf(result.out.c_str() + at,
                        "<line xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" "
                        "yMax=\"%lf\"",
                        &x0, &y0, &x1, &y1) == 4) {
            // pdftotext measures in points, 72 to the inch: at 300 dpi an edge at 36 points lands
            // on pixel 150. The casts cut off fractions, so an edge may lie up to a pixel too far
            // left or up.
            const double k = dpi / 72.0;
            lines.push_back({static_cast<int32_t>(x0 * k), static_cast<int32_t>(y0 * k),
                             static_cast<int32_t>(x1 * k), static_cast<int32_t>(y1 * k)});
        }
        // Steps past the match just handled, also when sscanf could not read it; otherwise find
        // would return the same position for ever.
        ++at;
    }
    // The test takes index + 1 as the line number, so the order must run down the page, whatever
    // order the tool printed.
    std::sort(lines.begin(), lines.end(),
              [](const Rect& a, const Rect& b) { return std::get<1>(a) < std::get<1>(b); });
    return lines;
}

TEST(OcrSegmentationInterop, LinesAreThoseOfThePage) {
    Core::Testing::ScratchFolder scratch;
    for (const char* font : kFonts) {
        for (const int dpi : {150, 300}) {
            PageSpec spec;
            spec.lines = {"Quickly judge the bright oxen,", "pack my box with five dozen",
                          "jugs: Sphinx of black quartz.", "HELLO WORLD CAPITALS ONLY"};
            spec.font = font;
            spec.dpi = dpi;
            spec.options = {"--page", "300", "110", "--margin", "10"};
            const std::string name = std::string(font) + std::to_string(dpi);
            const auto file = MakePage(scratch, name, spec);
            PageJob job(file);
            ASSERT_TRUE(job.ok());
            threshold_page(job.get());
            segment_page(job.get());
            const line_record& lines = job->lines;
            // Entry 0 is counted too, so four lines of text give 5, with the text in entries 1 to
            // 4.
            EXPECT_EQ(lines.num_lines, 5) << name;
            // The PDF is looked for beside the page image, under the same name with another
            // extension.
            const auto pdf = std::filesystem::path(file).replace_extension(".pdf");
            const std::vector<Rect> expected = PdftotextLines(scratch, pdf, dpi);
            ASSERT_EQ(expected.size(), 4u) << name;
            int32_t checked = 0;
            for (const box* b : job.Boxes()) {
                if (b->y1 - b->y0 < 5) {
                    continue;  // punctuation and dots
                }
                // The centre decides, so a descender or a tall letter that pokes out of the line's
                // rectangle still counts for its line.
                const int32_t cx = (b->x0 + b->x1) / 2;
                const int32_t cy = (b->y0 + b->y1) / 2;
                int32_t line = 0;
                for (size_t i = 0; i < expected.size(); ++i) {
                    const auto [x0, y0, x1, y1] = expected[i];
                    // The two pixels at either side allow for rounding of the rectangle. A box
                    // whose centre lies in no rectangle keeps 0, and the job must then have given
                    // it no line either.
                    if (cx >= x0 - 2 && cx <= x1 + 2 && cy >= y0 && cy <= y1) {
                        line = static_cast<int32_t>(i) + 1;
                    }
                }
                EXPECT_EQ(b->line, line) << name << " box at " << b->x0 << "," << b->y0;
                ++checked;
            }
            // Without this, a page on which nearly every box was skipped would pass with hardly
            // any comparison made.
            EXPECT_GT(checked, 80) << name;
            // Y grows downwards, so the four base lines must rise strictly from m1 to m4. The
            // first three lines hold both ascenders and descenders, which sets all four apart; the
            // fourth is all capitals and is checked by its weight below.
            for (int32_t i = 1; i <= 3; ++i) {
                EXPECT_LT(lines.m1[i], lines.m2[i]) << name << " line " << i;
                EXPECT_LT(lines.m2[i], lines.m3[i]) << name << " line " << i;
                EXPECT_LT(lines.m3[i], lines.m4[i]) << name << " line " << i;
            }
            // Capitals only: the same upper bound (75), and without descenders the same lower
            // bound too (75 % of that).
            EXPECT_EQ(lines.wt[4], 56) << name;
            EXPECT_EQ(lines.wt[2], 100) << name;
        }
    }
}

TEST(OcrSegmentationInterop, OneLinePage) {
    Core::Testing::ScratchFolder scratch;
    PageSpec spec;
    spec.lines = {"A single line of text."};
    spec.dpi = 150;
    PageJob job(MakePage(scratch, "one", spec));
    ASSERT_TRUE(job.ok());
    threshold_page(job.get());
    segment_page(job.get());
    EXPECT_EQ(job->lines.num_lines, 2);
}

const std::vector<std::string> kParagraph = {
    "Recognition of a page begins with its boxes,",
    "then the lines are found with their four base",
    "lines, and the letters are read one by one.",
    "Every line of this page is set in one font",
    "so that the rotation of the page can be seen.",
};

TEST(OcrSegmentationInterop, RotationOfTurnedPages) {
    Core::Testing::ScratchFolder scratch;
    PageSpec spec;
    spec.lines = kParagraph;
    spec.dpi = 150;
    spec.options = {"--page", "320", "140", "--margin", "12"};
    const auto file = MakePage(scratch, "straight", spec);
    struct Case {
        const char* angle;
        double low;
        double high;
    };
    // One degree has a slope of about 0.0175, so 0.0157 to 0.0192 is accepted. Thirty degrees has
    // about 0.577, but there the bounds are wide: the page need only be seen as strongly turned.
    const Case cases[] = {{"1", std::tan(M_PI / 180) * 0.9, std::tan(M_PI / 180) * 1.1},
                          {"30", 0.5, 10.0}};
    for (const Case& c : cases) {
        const CodecInterop::ToolResult turned =
            RunTool(scratch, {"pnmrotate", "-background=white", c.angle, file.string()});
        ASSERT_EQ(turned.exitCode, 0);
        const auto rotated = scratch.Write(std::string("turned") + c.angle + ".pgm", turned.out);
        PageJob job(rotated);
        ASSERT_TRUE(job.ok());
        threshold_page(job.get());
        // Captures stderr around segment_page alone, because the note about strong rotation is
        // looked for in what that call prints.
        testing::internal::CaptureStderr();
        segment_page(job.get());
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(job->lines.dx, 0);
        // pnmrotate turns counter-clockwise: the lines rise to the right, y falls.
        const double slope = std::fabs(static_cast<double>(job->lines.dy) / job->lines.dx);
        EXPECT_GE(slope, c.low) << c.angle;
        EXPECT_LE(slope, c.high) << c.angle;
        if (std::string(c.angle) == "1") {
            // Five lines of text and entry 0: a tilt of one degree must neither split nor join
            // lines.
            EXPECT_EQ(job->lines.num_lines, 6);
            EXPECT_EQ(err.find("strong rotation"), std::string::npos);
        } else {
            EXPECT_NE(err.find("strong rotation"), std::string::npos);
        }
    }
    // Boxes that are never neighbours keep the rotation of none.
    Testing::TestJob lone;
    lone.Blank(200, 200, 255);
    for (int32_t y = 20; y < 30; ++y) {
        for (int32_t x = 20; x < 28; ++x) {
            lone.Set(x, y, 0);
            lone.Set(x + 150, y + 150, 0);
        }
    }
    scan_boxes(&lone->image);
    detect_rotation_angle(lone.get());
    // A dx of 1024 with a dy of 0 is a slope of zero, and dx stays fit to divide by.
    EXPECT_EQ(lone->lines.dx, 1024);
    EXPECT_EQ(lone->lines.dy, 0);
}

TEST(OcrSegmentationInterop, ZonesKeepColumnsApart) {
    Core::Testing::ScratchFolder scratch;
    PageSpec spec;
    spec.lines = kParagraph;
    spec.lines.insert(spec.lines.end(), kParagraph.begin(), kParagraph.end());
    spec.dpi = 150;
    spec.size = 9;
    spec.options = {"--page", "520", "140", "--margin", "12", "--columns", "2", "--gutter", "40"};
    const auto file = MakePage(scratch, "columns", spec);
    // Each column is (520 - 24 - 40) / 2 = 228 points wide, so the gutter starts at 240 points,
    // which is pixel 500 at 150 dpi. Its 40 points are 83 pixels in whole numbers, which puts the
    // right edge at 583.
    const int32_t gutter_left = static_cast<int32_t>((12 + (520 - 24 - 40) / 2.0) * 150 / 72);
    const int32_t gutter_right = gutter_left + 40 * 150 / 72;
    // The run without zoning is the control: some line must cross the gutter there, which shows
    // that the page really needs zoning to keep its columns apart.
    for (const int32_t mode : {int32_t{kModeZoning}, int32_t{0}}) {
        PageJob job(file);
        ASSERT_TRUE(job.ok());
        // The mode must be in the job before segment_page runs, since the call takes no mode of
        // its own.
        job->mode = mode;
        threshold_page(job.get());
        segment_page(job.get());
        const line_record& lines = job->lines;
        int32_t spanning = 0;
        for (int32_t i = 1; i < lines.num_lines; ++i) {
            if (lines.x0[i] < gutter_left && lines.x1[i] > gutter_right) {
                ++spanning;
            }
        }
        if (mode == kModeZoning) {
            EXPECT_EQ(spanning, 0);
            // Two columns of five lines, and entry 0.
            EXPECT_EQ(lines.num_lines, 11);
        } else {
            EXPECT_GT(spanning, 0);
        }
    }
}

TEST(OcrSegmentationInterop, CaseFollowsTheHeightOfTheLetter) {
    Core::Testing::ScratchFolder scratch;
    PageSpec spec;
    spec.lines = {"Osmosis ok"};
    spec.dpi = 150;
    spec.size = 20;
    spec.options = {"--page", "200", "50", "--margin", "10"};
    PageJob job(MakePage(scratch, "case", spec));
    ASSERT_TRUE(job.ok());
    threshold_page(job.get());
    segment_page(job.get());
    // The recogniser would read both round letters as "o": the first reaches capital height.
    std::vector<box*> rounds;
    for (box* b : job.Boxes()) {
        // A round letter has two frames, its outer border and its hole. The checks below rely on
        // the list running from left to right, so that the capital is found first and the small o
        // of the same word second.
        if (b->num_frames == 2) {
            rounds.push_back(b);
        }
    }
    ASSERT_GE(rounds.size(), 2u);
    for (box* b : rounds) {
        setac(b, 'o', 96);
    }
    // Both letters now read as o with weight 96, so only their height against the base lines can
    // tell them apart. The result must be at least 1 because the capital is changed.
    EXPECT_GE(adjust_text_lines(job->lines.num_lines), 1);
    EXPECT_EQ(rounds[0]->c, 'O');
    // The new reading gets the mean of the old weight and 101, in whole numbers: 197 / 2 is 98.
    EXPECT_EQ(testac(rounds[0], 'O'), (96 + 101) / 2);
    EXPECT_EQ(rounds[1]->c, 'o');
}

}  // namespace
}  // namespace Ocr
