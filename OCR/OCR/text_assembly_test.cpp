#include "OCR/OCR/text_assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OCR/OCR/box.h"
#include "OCR/OCR/box_list.h"
#include "OCR/OCR/code_to_text.h"
#include "OCR/OCR/test_job.h"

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

}  // namespace
}  // namespace Ocr
