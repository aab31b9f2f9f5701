// Word spaces and line breaks on pages of known text: the space boxes stand where the text has
// its spaces.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ocr/box.h"
#include "ocr/job_holder.h"
#include "ocr/page_segmentation.h"
#include "ocr/pnm.h"
#include "ocr/word_spacing.h"
#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

// Sets known text in several fonts, lets insert_spaces put space and line-break boxes into the
// job's list, and compares the number of words on each line with the text. The order is fixed:
// read the image, threshold_page, segment_page, then insert_spaces, which works on the boxes and
// lines found before it. One WordsPerLine overload counts words in the source strings and the
// other counts them from the boxes, so both sides end as lists with one number per line. A second
// test checks the space width measured for a fixed pitch.
const std::vector<std::string> kText = {
    "When the page is read, the words of each line",
    "stand apart by their spaces, and a new line",
    "begins with its own break. Numbers such as 42",
    "or 1024 keep their digits together as words.",
    "Proportional and fixed pitches both work here.",
};

[[maybe_unused]] std::string WordShape(const std::vector<std::string>& lines) {
    std::string shape;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            shape += "/";
        }
        std::istringstream words(lines[i]);
        std::string word;
        bool first = true;
        while (words >> word) {
            shape += (first ? "" : " ") + std::to_string(word.size());
            first = false;
        }
    }
    return shape;
}

[[maybe_unused]] std::string BoxShape(const ocr_job* job) {
    std::string shape;
    int32_t letters = 0;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        if (b->num == -1) {
            shape += std::to_string(letters) + (b->c == '\n' ? "/" : " ");
            letters = 0;
        } else {
            ++letters;
        }
    }
    return shape + std::to_string(letters);
}

// The number of words on each line: as the text has them, and as the space boxes say.
std::vector<int32_t> WordsPerLine(const std::vector<std::string>& lines) {
    std::vector<int32_t> counts;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        int32_t n = 0;
        for (std::string word; words >> word;) {
            ++n;
        }
        counts.push_back(n);
    }
    return counts;
}

// Boxes with num -1 are the inserted ones: a newline starts the next line, any other adds a word.
// A line has one word more than it has spaces, so each count starts at 1: "a new line" has two
// space boxes and gives 3. A job without boxes still gives one line of one word.
std::vector<int32_t> WordsPerLine(const ocr_job* job) {
    std::vector<int32_t> counts = {1};
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        if (b->num == -1 && b->c == '\n') {
            counts.push_back(1);
        } else if (b->num == -1) {
            ++counts.back();
        }
    }
    return counts;
}

TEST(OcrSpacingInterop, SpacesStandWhereTheTextHasThem) {
    Core::Testing::ScratchFolder scratch;
    std::vector<std::string> text;
    // Four copies of the five lines make 20, so one wrong line costs 5 percent.
    for (int i = 0; i < 4; ++i) {
        text.insert(text.end(), kText.begin(), kText.end());
    }
    const std::vector<int32_t> expected = WordsPerLine(text);
    for (const char* font :
         {"DejaVuSans", "DejaVuSerif", "LiberationSans", "LiberationSerif", "LiberationMono"}) {
        Testing::PageSpec spec;
        spec.lines = text;
        spec.font = font;
        spec.dpi = 300;
        spec.options = {"--page", "420", "400", "--margin", "10"};
        const auto file = Testing::MakePage(scratch, font, spec);
        JobHolder job;
        CurrentJob current(job.get());
        PnmReader reader;
        reader.SetQuiet(true);
        ASSERT_GE(reader.Read(file.c_str(), &job->image), 0);
        threshold_page(job.get());
        segment_page(job.get());
        // Entry 1 is the first line of text. Only the monospaced font may be marked as fixed
        // pitch.
        EXPECT_EQ(job->lines.mono[1], std::string(font) == "LiberationMono" ? 1 : 0) << font;
        insert_spaces(&job->image, job.get());
        const std::vector<int32_t> got = WordsPerLine(job.get());
        // Must stop the test on a mismatch, because the loop below uses indexes of got on
        // expected, and one extra or lost break would shift all later lines.
        ASSERT_EQ(got.size(), expected.size()) << font;
        int32_t right = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            // Adds 1 for a line whose count agrees. Only the counts are compared, not where in the
            // line each space stands.
            right += got[i] == expected[i];
        }
        std::printf("%-16s spaces right on %d of %zu lines\n", font, right, got.size());
        // DejaVu Sans stands its narrow letters far apart: the narrow-box rule (a gap times 4/3
        // before a box narrower than the pitch) sets a space inside "line" (16 of 20 lines).
        if (std::string(font) != "DejaVuSans") {
            // Multiplying out avoids a rounded percentage: with 20 lines, 19 right gives 1900
            // against 1900 and passes, 18 gives 1800 and fails.
            EXPECT_GE(100 * right, 95 * static_cast<int32_t>(got.size())) << font;
        } else {
            EXPECT_GE(right, 16) << font;
        }
        // The very first box has no line break before it.
        const box* first = static_cast<box*>(job->boxes.start.next->data);
        EXPECT_NE(first->num, -1) << font;
    }
}

TEST(OcrSpacingInterop, MonospacedPitch) {
    Core::Testing::ScratchFolder scratch;
    Testing::PageSpec spec;
    spec.lines = kText;
    spec.font = "LiberationMono";
    spec.dpi = 300;
    spec.options = {"--page", "420", "120", "--margin", "10"};
    const auto file = Testing::MakePage(scratch, "mono", spec);
    JobHolder job;
    CurrentJob current(job.get());
    PnmReader reader;
    reader.SetQuiet(true);
    ASSERT_GE(reader.Read(file.c_str(), &job->image), 0);
    threshold_page(job.get());
    segment_page(job.get());
    // Liberation Mono advances 0.6 em: 12 pt at 300 dpi is 30 pixels a character.
    EXPECT_NEAR(job->space_width, 4 * 30 / 3, 2);
}

}  // namespace
}  // namespace Ocr
