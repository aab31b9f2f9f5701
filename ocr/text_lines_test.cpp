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

// The lines the boxes were given.
std::set<int32_t> LinesOf(const std::vector<box*>& boxes) {
    std::set<int32_t> lines;
    for (const box* b : boxes) {
        lines.insert(b->line);
    }
    return lines;
}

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

box* AddBox(TestJob& job, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    box* b = malloc_box(nullptr);
    b->x0 = x0;
    b->y0 = y0;
    b->x1 = x1;
    b->y1 = y1;
    b->c = kUnknown;
    list_append(&job->boxes, b);
    return b;
}

// Two lines of text, letters 20 wide on their x-height (28 rows), every fifth with an ascender
// (10 rows more) and every seventh with a descender (10 rows below the base line), their base
// lines at rows 137 and 297; between them a line of marks alone, ";:," on the base line 207 (a
// dot of 6 by 6, a comma of 6 by 12); far below, specks of a scan apart from each other.
class MarksBetweenLines : public ::testing::Test {
protected:
    void SetUp() override {
        job.Blank(1400, 600, 255);
        job->avX = 20;
        for (const int32_t base : {137, 297}) {
            std::vector<box*>& line = base == 137 ? above : below;
            for (int32_t k = 0; k < 30; ++k) {
                const int32_t x = 100 + 24 * k + 12 * (k / 5);
                line.push_back(AddBox(job, x, base - 27 - (k % 5 == 0 ? 10 : 0), x + 19,
                                      base + (k % 7 == 3 ? 10 : 0)));
            }
        }
        marks = {AddBox(job, 100, 187, 105, 192), AddBox(job, 100, 202, 105, 213),
                 AddBox(job, 114, 187, 119, 192), AddBox(job, 114, 202, 119, 207),
                 AddBox(job, 128, 202, 133, 213)};
        specks = {AddBox(job, 100, 450, 102, 452), AddBox(job, 900, 451, 902, 453),
                  AddBox(job, 500, 470, 500, 470)};
        job->numC = 70;
        detect_text_lines(&job->image, kModeZoning);
        add_line_infos();
    }

    TestJob job;
    std::vector<box*> above, below, marks, specks;
};

// The marks are a line of their own between the two, numbered in its place, on the base line
// of its dots with the guide lines of the page's lines; the specks make no line.
TEST_F(MarksBetweenLines, AreALineOfTheirOwnInItsPlace) {
    ASSERT_EQ(job->lines.num_lines, 4);
    const std::set<int32_t> first = LinesOf(above), second = LinesOf(below);
    ASSERT_EQ(first, std::set<int32_t>{1});
    ASSERT_EQ(second, std::set<int32_t>{3});
    EXPECT_EQ(LinesOf(marks), std::set<int32_t>{2});
    const line_record& l = job->lines;
    EXPECT_EQ(l.m3[2], 207);
    EXPECT_EQ(l.m3[2] - l.m2[2], l.m3[1] - l.m2[1]);
    EXPECT_EQ(l.m2[2] - l.m1[2], l.m2[1] - l.m1[1]);
    EXPECT_EQ(l.m4[2] - l.m3[2], l.m4[1] - l.m3[1]);
    EXPECT_EQ(LinesOf(specks), std::set<int32_t>{0});
}

// "yes!" alone on a line, as DejaVu Sans sets it at 300 dpi: the bar of the exclamation mark,
// its dot not yet glued to it, is the line's highest box and ends above the base line the e and
// the s stand on; the y, reaching below the base line, belongs to the line all the same.
TEST(TextLines, AnExclamationMarkDoesNotShutOutTheY) {
    TestJob job;
    job.Blank(600, 700, 255);
    const std::vector<box*> word = {
        AddBox(job, 238, 429, 263, 467), AddBox(job, 269, 429, 293, 457),
        AddBox(job, 300, 429, 320, 457), AddBox(job, 330, 421, 334, 445)};
    // The dot, dark on the page below the bar: the bar is no letter standing on a base line.
    AddBox(job, 330, 451, 334, 456);
    for (int32_t y = 451; y <= 456; ++y) {
        for (int32_t x = 330; x <= 334; ++x) {
            job.Set(x, y, 0);
        }
    }
    job->avX = 18;
    detect_text_lines(&job->image, kModeZoning);
    add_line_infos();
    EXPECT_EQ(job->lines.num_lines, 2);
    EXPECT_EQ(LinesOf(word), std::set<int32_t>{1});
    EXPECT_GE(job->lines.m4[1], 467);
    EXPECT_EQ(job->lines.m3[1], 457);
}

}  // namespace
}  // namespace Ocr
