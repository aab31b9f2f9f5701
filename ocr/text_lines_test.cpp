#include "ocr/text_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_list.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

using Testing::TestJob;

// A table of three columns and four rows set closer than its columns: every cell a word of
// three letters 20 by 28 pixels, the rows 42 pixels apart, the columns 400; below it a line of
// prose as wide as the table.
class TableOnAPage : public ::testing::Test {
protected:
    void SetUp() override {
        job.Blank(1400, 400, 255);
        for (int32_t row = 0; row < 4; ++row) {
            for (int32_t column = 0; column < 3; ++column) {
                for (int32_t letter = 0; letter < 3; ++letter) {
                    cells[row].push_back(Letter(100 + 400 * column + 24 * letter, 60 + 42 * row));
                }
            }
        }
        for (int32_t letter = 0; letter < 40; ++letter) {
            prose.push_back(Letter(100 + 24 * letter + 12 * (letter / 5), 260));
        }
    }

    box* Letter(int32_t x, int32_t y) {
        box* b = malloc_box(nullptr);
        b->x0 = x;
        b->x1 = x + 19;
        b->y0 = y;
        b->y1 = y + 27;
        b->c = kUnknown;
        list_append(&job->boxes, b);
        return b;
    }

    // The lines the boxes of one row were given.
    static std::set<int32_t> LinesOf(const std::vector<box*>& boxes) {
        std::set<int32_t> lines;
        for (const box* b : boxes) {
            lines.insert(b->line);
        }
        return lines;
    }

    TestJob job;
    std::vector<box*> cells[4];
    std::vector<box*> prose;
};

// As ruled, the table is read across: each row one line of all its cells, the rows in order,
// the prose below on a line after them.
TEST_F(TableOnAPage, ARuledTableIsReadRowByRow) {
    job->num_tables = 1;
    const int32_t frame[4] = {90, 50, 1300, 230};
    std::copy(frame, frame + 4, job->tables[0]);
    detect_text_lines(&job->image, kModeZoning);
    add_line_infos();
    int32_t previous = 0;
    for (const std::vector<box*>& row : cells) {
        const std::set<int32_t> lines = LinesOf(row);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_GT(*lines.begin(), previous);
        previous = *lines.begin();
    }
    const std::set<int32_t> after = LinesOf(prose);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_GT(*after.begin(), previous);
}

// Without a frame the same words are columns of text, each a zone of its own (the zoning that
// keeps a page's columns apart).
TEST_F(TableOnAPage, UnruledColumnsAreZonesOfTheirOwn) {
    detect_text_lines(&job->image, kModeZoning);
    add_line_infos();
    EXPECT_GT(LinesOf(cells[0]).size(), 1u);
}

}  // namespace
}  // namespace Ocr
