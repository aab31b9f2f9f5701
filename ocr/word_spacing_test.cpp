#include "ocr/word_spacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_list.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

using Testing::TestJob;

struct Span {
    int32_t x0, x1;
};

// One line per list of spans, boxes 20 pixels high, in list order.
void Lines(TestJob& job, const std::vector<std::vector<Span>>& lines) {
    job->lines.num_lines = static_cast<int32_t>(lines.size()) + 1;
    for (size_t l = 0; l < lines.size(); ++l) {
        for (const Span& s : lines[l]) {
            box* b = malloc_box(nullptr);
            b->x0 = s.x0;
            b->x1 = s.x1;
            b->y0 = 10 + 40 * static_cast<int32_t>(l);
            b->y1 = b->y0 + 19;
            b->line = static_cast<int32_t>(l) + 1;
            b->c = kUnknown;
            list_append(&job->boxes, b);
        }
    }
}

// Boxes of widths 4, 10 and 20 in turn, four light columns apart (edge gaps, x0 minus the
// last x1 plus 1, of 6):
// their centres lie 11 to 19 apart, so the line is proportional, and with every gap alike
// there is no word gap: the pitch is the largest gap plus 10.
TEST(MeasurePitch, EvenGapsGetAPitchTenAboveTheLargest) {
    TestJob job;
    std::vector<Span> line;
    for (int32_t i = 0, x = 0; i < 12; ++i) {
        const int32_t w = i % 3 == 0 ? 4 : i % 3 == 1 ? 10 : 20;
        line.push_back({x, x + w - 1});
        x += w + 4;
    }
    Lines(job, {line});
    measure_pitch(job.get());
    EXPECT_EQ(job->lines.mono[1], 0);
    EXPECT_EQ(job->lines.pitch[1], 16);
    EXPECT_EQ(job->space_width, 16);
}

// Two lines, the second with far wider gaps: a preset width is every line's pitch and stays.
TEST(MeasurePitch, APresetWidthHoldsOnEveryLine) {
    TestJob job;
    job->space_width = 9;
    std::vector<Span> narrow, wide;
    for (int32_t i = 0; i < 10; ++i) {
        narrow.push_back({15 * i, 15 * i + 9});
        wide.push_back({40 * i, 40 * i + 9});
    }
    Lines(job, {narrow, wide});
    measure_pitch(job.get());
    EXPECT_EQ(job->lines.pitch[1], 9);
    EXPECT_EQ(job->lines.pitch[2], 9);
    EXPECT_EQ(job->space_width, 9);
}

// Gap pairs count with centre distances from 4 to 149 only; a page without counted gaps gets
// the proportional pitch 2, one with two gaps a measured one: edge gaps 6 and 20 (centres 14
// and 28 apart, proportional), the word gap the last, so 20 + 1.
TEST(MeasurePitch, GapsCountedAndTooFewGaps) {
    struct Case {
        const char* what;
        std::vector<Span> line;
        int32_t pitch;
    };
    const Case cases[] = {
        {"one box", {{0, 9}}, 2},
        // Centre distances 3 (lying over each other) and 150.
        {"out of range", {{0, 9}, {3, 12}, {153, 162}}, 2},
        {"two gaps", {{0, 9}, {14, 23}, {42, 51}}, 21},
    };
    for (const Case& c : cases) {
        TestJob job;
        Lines(job, {c.line});
        measure_pitch(job.get());
        EXPECT_EQ(job->space_width, c.pitch) << c.what;
        EXPECT_EQ(job->lines.pitch[1], c.pitch) << c.what;
    }
}

// A table's row beside prose, letters 6 to 18 pixels wide: in the row a word to each cell, the
// letters' edge gaps (x0 less the last x1, plus 1) 4 to 9 pixels with no step wider than one,
// the cells 450 pixels apart (too far to count); in the prose letter gaps of 4 to 6 and word
// gaps of 16. The row takes the page's pitch, above all of its letters' gaps: spaces go between
// its cells only. The prose keeps a pitch of its own between its letters' and its words' gaps.
TEST(MeasurePitch, ARowWithoutWordGapsKeepsThePagePitch) {
    TestJob job;
    const int32_t widths[] = {6, 12, 9, 18, 8};
    std::vector<Span> prose, row;
    for (int32_t word = 0, x = 0, k = 0; word < 6; ++word) {
        for (int32_t letter = 0; letter < 5; ++letter, ++k) {
            const int32_t w = widths[k % 5];
            prose.push_back({x, x + w - 1});
            x += w - 2 + (letter == 4 ? 16 : 4 + letter % 3);
        }
    }
    for (int32_t cell = 0, k = 0; cell < 3; ++cell) {
        int32_t x = 450 * cell;
        for (int32_t letter = 0; letter < 6; ++letter, ++k) {
            const int32_t w = widths[k % 5];
            row.push_back({x, x + w - 1});
            x += w - 2 + 4 + letter;
        }
    }
    Lines(job, {prose, row});
    measure_pitch(job.get());
    EXPECT_EQ(job->lines.mono[1], 0);
    EXPECT_GT(job->lines.pitch[1], 6);
    EXPECT_LE(job->lines.pitch[1], 16);
    EXPECT_EQ(job->lines.pitch[2], job->space_width);
    EXPECT_GT(job->lines.pitch[2], 9);
    insert_spaces(&job->image, job.get());
    int32_t row_spaces = 0, prose_spaces = 0;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        if (b->num == -1 && b->c == ' ') {
            (b->line == 2 ? row_spaces : prose_spaces) += 1;
        }
    }
    EXPECT_EQ(row_spaces, 2);
    EXPECT_EQ(prose_spaces, 5);
}

// A line of a few boxes, "yes!" alone (its letters 7 and 8 apart, the mark 11), below prose
// whose letters stand 4 to 6 apart and its words 24: too few gaps to tell a letter's gap from
// a word's, it takes the page's pitch, and no space goes before the mark.
TEST(MeasurePitch, ALineOfAFewBoxesKeepsThePagePitch) {
    TestJob job;
    const int32_t widths[] = {6, 12, 9, 18, 8};
    std::vector<Span> prose;
    for (int32_t word = 0, x = 0, k = 0; word < 6; ++word) {
        for (int32_t letter = 0; letter < 5; ++letter, ++k) {
            const int32_t w = widths[k % 5];
            prose.push_back({x, x + w - 1});
            x += w - 2 + (letter == 4 ? 24 : 4 + letter % 3);
        }
    }
    Lines(job, {prose, {{0, 25}, {31, 55}, {62, 82}, {92, 96}}});
    measure_pitch(job.get());
    EXPECT_EQ(job->lines.pitch[2], job->space_width);
    EXPECT_GT(job->lines.pitch[2], 11);
    insert_spaces(&job->image, job.get());
    int32_t spaces = 0;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        spaces += b->num == -1 && b->c == ' ' && b->line == 2;
    }
    EXPECT_EQ(spaces, 0);
}

// Figures as office faces set them: every digit on one advance of 27 pixels, a 1 14 pixels
// wide in the middle of its advance, the others 20, a comma or point 4 wide on half an advance,
// a word space of 12 more. The 1's margins give edge gaps beyond the pitch of 10; a figure's
// digits and separators stay together all the same, and the words keep their spaces, one
// between two ones among them.
TEST(InsertSpaces, TheDigitsOfAFigureStayTogether) {
    TestJob job;
    job->lines.num_lines = 2;
    job->lines.pitch[1] = 10;
    job->lines.x0[1] = 0;
    const char* marks = "2024 112 101 1 1 1,400.10";
    int32_t x = 0;
    for (const char* m = marks; *m != '\0'; ++m) {
        if (*m == ' ') {
            x += 12;
            continue;
        }
        const bool separator = *m == ',' || *m == '.';
        const int32_t advance = separator ? 13 : 27;
        const int32_t w = separator ? 4 : *m == '1' ? 14 : 20;
        box* b = malloc_box(nullptr);
        b->x0 = x + (advance - w) / 2;
        b->x1 = b->x0 + w - 1;
        b->y0 = separator ? 33 : 10;
        b->y1 = 37;
        b->line = 1;
        setac(b, static_cast<uint16_t>(*m), 99);
        list_append(&job->boxes, b);
        x += advance;
    }
    insert_spaces(&job->image, job.get());
    std::string text;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        text += static_cast<char>(static_cast<box*>(e->data)->c);
    }
    EXPECT_EQ(text, marks);
}

}  // namespace
}  // namespace Ocr
