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

// The marks of a line written out: each character a box 10 wide and 21 high (a digit's
// shape) with the readings a recogniser gives it, a space a space box.
class Figures : public Context {
protected:
    void Write(const std::string& marks) {
        int32_t x = 0;
        for (const char c : marks) {
            x += 12;
            switch (c) {
                case ' ':
                    Add(x, {{' ', 99}}, -1);
                    break;
                case 'O':  // the ring recogniser: O and 0 alike
                    Add(x, {{'O', 99}, {'0', 99}});
                    break;
                case '@':  // a ring read as O alone
                    Add(x, {{'O', 99}});
                    break;
                case 'l':  // a serif stem: l first, I as much, the 1 far behind
                    Add(x, {{'l', 98}, {'I', 98}, {'1', 88}});
                    break;
                case ',':  // a comma on the base line the dispatcher is unsure of
                    Add(x, {{',', 94}, {'l', 78}});
                    break;
                default:
                    Add(x, {{static_cast<uint16_t>(c), 99}});
            }
        }
    }
};

// A mark between or beside the digits of a word of digits, separators and signs is the digit it
// can be; a word with any other letter stays as read, and so do marks with no digit near them.
TEST_F(Figures, MarksAmongDigitsAreDigits) {
    struct Case {
        const char* marks;
        const char* read;
    };
    const Case cases[] = {
        {"12,OOO", "12,000"},
        {"1,4OO.OO", "1,400.00"},
        {"3,64O", "3,640"},
        {"8@", "80"},  // its only reading O
        {"2,O05", "2,005"},
        {"l2 3l", "12 31"},
        {"-2l", "-21"},
        {"(1,4lO)", "(1,410)"},
        // Separators between marks alone make a figure, and so does a per cent sign after
        // them.
        {"O.OO", "0.00"},
        {"ll%", "11%"},
        {"O%", "0%"},
        // Other letters, or no digit beside the mark.
        {"Q1 2nd IO", "Q1 2nd IO"},
        {"I-95", "I-95"},
        {"Oslo 1", "Oslo 1"},
        {"al%", "al%"},
    };
    for (const Case& c : cases) {
        free_boxes(&job->boxes);
        list_init(&job->boxes);
        Write(c.marks);
        context_correction(job.get());
        EXPECT_EQ(Text(), c.read) << c.marks;
    }
}

// A comma between digits that the dispatcher was unsure of stays in the figure; the same mark
// in a word keeps its weight.
TEST_F(Figures, ASeparatorBetweenDigitsIsKept) {
    Write("12,000 a,b");
    context_correction(job.get());
    const box* between_digits = static_cast<box*>(job->boxes.start.next->next->next->data);
    ASSERT_EQ(between_digits->c, ',');
    EXPECT_GE(between_digits->ac_weight[0], job->certainty);
    const box* in_word = static_cast<box*>(job->boxes.stop.previous->previous->data);
    ASSERT_EQ(in_word->c, ',');
    EXPECT_EQ(in_word->ac_weight[0], 94);
}

// A lone ring read as much a zero as an O is a zero when it stands taller than wide by a
// quarter, as the zeros of office faces do; a round one stays O.
TEST_F(Figures, ALoneTallRingIsAZero) {
    Add(0, {{'O', 99}, {'0', 99}});  // 10 by 21
    Add(12, {{' ', 99}}, -1);
    box* round = Add(24, {{'O', 99}, {'0', 99}});
    round->x1 = round->x0 + 20;
    context_correction(job.get());
    EXPECT_EQ(Text(), "0 O");
}

}  // namespace
}  // namespace Ocr
