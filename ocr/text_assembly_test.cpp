#include "ocr/text_assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_list.h"
#include "ocr/code_to_text.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

using Testing::TestJob;

// One line, guide lines 10..50, average box width 10; boxes in the order given.
class OneLine {
public:
    OneLine() {
        job->avX = 10;
        job->avY = 30;
        job->lines.num_lines = 2;
        job->lines.m1[1] = 10;
        job->lines.m2[1] = 20;
        job->lines.m3[1] = 40;
        job->lines.m4[1] = 50;
    }
    box* Add(int32_t x0, int32_t x1, int32_t num = 1) {
        box* b = malloc_box(nullptr);
        b->x0 = x0;
        b->x1 = x1;
        b->y0 = 20;
        b->y1 = 40;
        b->line = 1;
        b->num = num;
        b->c = kUnknown;
        b->m1 = 10;
        b->m2 = 20;
        b->m3 = 40;
        b->m4 = 50;
        list_append(&job->boxes, b);
        return b;
    }
    std::string Text() {
        store_lines(job.get());
        std::string text;
        for (int32_t i = 0; i < output_line_count(); ++i) {
            text += std::string(i ? "|" : "") + output_line(i);
        }
        return text;
    }
    TestJob job;
};

// A split reading such as "rn" is the text of its box; beside it an ordinary letter.
TEST(StoreLines, AStringReadingIsTheBoxsText) {
    OneLine page;
    box* h = page.Add(0, 9);
    setac(h, 'h', 100);
    h->c = 'h';
    box* rn = page.Add(12, 30);
    setas(rn, "rn", 97);
    rn->c = 0;
    EXPECT_EQ(page.Text(), "hrn");
}

// A space box twice the average width gives two spaces.
TEST(StoreLines, AWideSpaceBoxGivesTwoSpaces) {
    OneLine page;
    box* a = page.Add(0, 9);
    setac(a, 'a', 100);
    a->c = 'a';
    box* space = page.Add(10, 30, -1);
    space->c = ' ';
    setac(space, ' ', 99);
    box* b = page.Add(31, 40);
    setac(b, 'b', 100);
    b->c = 'b';
    EXPECT_EQ(page.Text(), "a  b");
}

// In the layout a box read e (95) and c (60) lists both readings with their weights.
TEST(StoreLines, TheLayoutListsEveryReading) {
    OneLine page;
    page.job->out_format = kFormatXml;
    box* e = page.Add(0, 9);
    setac(e, 'e', 95);
    setac(e, 'c', 60);
    e->c = 'e';
    const std::string text = page.Text();
    EXPECT_NE(text.find("value=\"e\" numac=\"2\" weights=\"95,60\" achars=\"c\""),
              std::string::npos)
        << text;
}

// Four lines 20 rows apart, but 50 (two and a half median gaps) before the last: one blank line
// there. The second line starts three average widths right of the others: three spaces.
TEST(StoreLines, BlankLinesAndIndents) {
    TestJob job;
    job->avX = 10;
    job->lines.num_lines = 5;
    const int32_t mean[] = {0, 20, 60, 100, 170};
    for (int32_t l = 1; l <= 4; ++l) {
        job->lines.m1[l] = mean[l] - 10;
        job->lines.m2[l] = mean[l];
        job->lines.m3[l] = mean[l] + 20;
        job->lines.m4[l] = mean[l] + 30;
    }
    const char letters[] = "abcd";
    for (int32_t l = 1; l <= 4; ++l) {
        const int32_t x0 = l == 2 ? 30 : 0;
        if (l > 1) {
            box* brk = malloc_box(nullptr);
            brk->x0 = brk->x1 = x0 - 1;
            brk->y0 = mean[l];
            brk->y1 = mean[l] + 20;
            brk->line = l;
            brk->num = -1;
            brk->c = '\n';
            setac(brk, '\n', 99);
            list_append(&job->boxes, brk);
        }
        box* b = malloc_box(nullptr);
        b->x0 = x0;
        b->x1 = x0 + 9;
        b->y0 = mean[l];
        b->y1 = mean[l] + 20;
        b->line = l;
        b->num = l;
        setac(b, static_cast<uint16_t>(letters[l - 1]), 100);
        b->c = static_cast<uint16_t>(letters[l - 1]);
        list_append(&job->boxes, b);
    }
    store_lines(job.get());
    std::string text;
    for (int32_t i = 0; i < output_line_count(); ++i) {
        text += output_line(i);
        text += "|";
    }
    EXPECT_EQ(text, "a|   b|c\n|d|");
}

// Letters nobody read, and readings below the certainty, keep their places as the unknown mark
// of each format; a speck does not; the layout has their box elements, with empty values.
TEST(StoreLines, UnknownBoxesLeaveTheUnknownMark) {
    struct Case {
        int32_t format;
        const char* text;
    };
    const Case cases[] = {
        {kFormatUtf8, "__e"},      {kFormatLatin1, "__e"},
        {kFormatTex, "\\_\\_e"},   {kFormatReferences, "&#57344;&#57344;&#101;"},
        {kFormatAscii, "(?)(?)e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        OneLine page;
        page.job->out_format = c.format;
        page.Add(0, 9);
        setac(page.Add(30, 39), 'c', 60);
        setac(page.Add(60, 69), 'e', 95);
        // A speck 9 rows high on the x-height of 20 is no letter: it leaves nothing.
        page.Add(80, 82)->y0 = 32;
        EXPECT_EQ(page.Text(), c.text);
    }

    OneLine layout;
    layout.job->out_format = kFormatXml;
    layout.Add(0, 9);
    const std::string text = layout.Text();
    EXPECT_NE(text.find("<box x=\"0\" y=\"20\" dx=\"10\" dy=\"21\" value=\"\" />"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace Ocr
