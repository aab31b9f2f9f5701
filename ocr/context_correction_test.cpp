#include "ocr/context_correction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocr/test_job.h"

namespace Ocr {
namespace {

struct Reading {
    uint16_t code;
    int32_t weight;
};

// A line of boxes 10 pixels wide at the given left edges, each with its readings.
class Context : public ::testing::Test {
protected:
    box* Add(int32_t x0, std::vector<Reading> readings, int32_t num = 0) {
        box* b = malloc_box(nullptr);
        b->x0 = x0;
        b->x1 = x0 + 9;
        b->y0 = 10;
        b->y1 = 30;
        b->num = num;
        b->line = 1;
        b->c = kUnknown;
        for (const Reading& r : readings) {
            setac(b, r.code, r.weight);
        }
        list_append(&job->boxes, b);
        return b;
    }
    std::string Text() {
        std::string text;
        for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
            text += static_cast<char>(static_cast<box*>(e->data)->c);
        }
        return text;
    }
    Testing::TestJob job;
};

TEST_F(Context, CapitalIAtTheStartOfALine) {
    Add(0, {{'\n', 99}}, -1);
    Add(12, {{'l', 88}, {'I', 80}});
    Add(24, {{'n', 99}});
    context_correction(job.get());
    EXPECT_EQ(Text(), "\nIn");
}

TEST_F(Context, WithoutTheAlternativeNothingChanges) {
    Add(0, {{'\n', 99}}, -1);
    Add(12, {{'l', 88}, {'1', 80}});
    Add(24, {{'n', 99}});
    context_correction(job.get());
    EXPECT_EQ(Text(), "\nln");
}

TEST_F(Context, RoundLettersAndDigits) {
    // "a0B": the 0 between letters before a capital becomes O; "1O2": the O between digits 0.
    Add(0, {{'a', 99}});
    Add(12, {{'0', 90}, {'O', 85}});
    Add(24, {{'B', 99}});
    Add(36, {{' ', 99}}, -1);
    Add(48, {{'1', 99}});
    Add(60, {{'O', 90}, {'0', 85}});
    Add(72, {{'2', 99}});
    Add(84, {{'5', 90}, {'S', 88}});  // after a digit: 5 stays
    Add(96, {{'x', 99}});
    context_correction(job.get());
    EXPECT_EQ(Text(), "aOB 1025x");
}

TEST_F(Context, ASingleReadingNeverChanges) {
    Add(0, {{'a', 99}});
    Add(12, {{'0', 90}});
    Add(24, {{'B', 99}});
    context_correction(job.get());
    EXPECT_EQ(Text(), "a0B");
}

TEST_F(Context, SpacesAndQuotes) {
    job->avX = 10;
    // "end ." : the space before the full stop goes.
    Add(0, {{'d', 99}});
    Add(12, {{' ', 99}}, -1);
    Add(24, {{'.', 99}, {',', 80}});
    Add(36, {{' ', 99}}, -1);
    // "lowerCase": a wide gap before the capital and a narrow one after it.
    Add(48, {{'r', 99}});
    Add(80, {{'C', 96}, {'c', 90}});
    Add(92, {{'a', 99}});
    context_correction(job.get());
    EXPECT_EQ(Text(), "d. r Ca");

    // Two apostrophes become one double quote.
    free_boxes(&job->boxes);
    list_init(&job->boxes);
    Add(0, {{'a', 99}});
    Add(12, {{'\'', 96}, {',', 60}});
    Add(16, {{'\'', 96}, {',', 60}});
    Add(30, {{'b', 99}});
    context_correction(job.get());
    EXPECT_EQ(Text(), "a\"b");
}

// The ring recogniser gives O and 0 the same weight, and a bar gets I one above l: the reading
// that the neighbours call for is raised to (w + 100) / 2, which only ties, and still comes
// first.
TEST_F(Context, APromotedReadingPassesAnEqualOne) {
    Add(0, {{'1', 99}});
    Add(12, {{'O', 99}, {'0', 99}});
    Add(24, {{'2', 99}});
    Add(36, {{' ', 99}}, -1);
    Add(48, {{'a', 99}});
    box* bar = Add(60, {{'I', 98}, {'l', 97}});
    Add(72, {{'a', 99}});
    context_correction(job.get());
    EXPECT_EQ(Text(), "102 ala");
    EXPECT_EQ(bar->ac_code[0], 'l');
    EXPECT_EQ(bar->ac_weight[0], 98);
    EXPECT_EQ(bar->ac_code[1], 'I');
}

}  // namespace
}  // namespace Ocr
