/*
 * Checks the ranked list of alternative readings a box holds: how adding codes and strings orders,
 * replaces or refuses entries, and what looking one up answers. The calls get only the box, yet
 * the pass counter and the character filter set on a TestJob change their results, so a live job
 * belongs to each test that adds readings. The lists are compared whole through Readings, which
 * pairs the box's parallel code and weight arrays in rank order.
 */
#include "ocr/box.h"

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

std::vector<Reading> Readings(const box& b) {
    std::vector<Reading> out;
    for (int32_t i = 0; i < b.num_ac; ++i) {
        out.push_back({b.ac_code[i], b.ac_weight[i]});
    }
    return out;
}

// The comparison of two vectors needs this operator; with it EXPECT_EQ checks length, order and
// both fields at once.
bool operator==(const Reading& a, const Reading& b) {
    return a.code == b.code && a.weight == b.weight;
}

class Alternatives : public ::testing::Test {
protected:
    // Declared before the box, so the job is built first and destroyed last, and the box never
    // outlives it.
    Testing::TestJob job;
    BoxHolder b{malloc_box(nullptr)};
};

TEST_F(Alternatives, SameCodeKeepsTheHigherWeightAndRanks) {
    setac(b.get(), 'a', 90);
    setac(b.get(), 'b', 80);
    setac(b.get(), 'b', 80);  // equal weight: nothing changes
    EXPECT_EQ(Readings(*b), (std::vector<Reading>{{'a', 90}, {'b', 80}}));
    setac(b.get(), 'b', 70);  // lower: nothing changes
    EXPECT_EQ(Readings(*b), (std::vector<Reading>{{'a', 90}, {'b', 80}}));
    setac(b.get(), 'b', 95);  // higher: moves to its new rank and becomes the box's code
    EXPECT_EQ(Readings(*b), (std::vector<Reading>{{'b', 95}, {'a', 90}}));
    EXPECT_EQ(b->c, 'b');
    setac(b.get(), 'c', 90);  // ties keep the older entry first
    EXPECT_EQ(Readings(*b), (std::vector<Reading>{{'b', 95}, {'a', 90}, {'c', 90}}));
    EXPECT_EQ(testac(b.get(), 'a'), 90);
    EXPECT_EQ(testac(b.get(), 'z'), 0);
}

TEST_F(Alternatives, AFullBoxKeepsNine) {
    // The weights run from 90 for 'a' down to 82 for 'i', which fills the list.
    for (uint16_t i = 0; i < 9; ++i) {
        setac(b.get(), static_cast<uint16_t>('a' + i), 90 - static_cast<int32_t>(i));
    }
    ASSERT_EQ(b->num_ac, 9);
    const std::vector<Reading> full = Readings(*b);
    setac(b.get(), 'z', 82);  // not above the lowest (82): no place
    EXPECT_EQ(Readings(*b), full);
    setac(b.get(), 'z', 85);  // above some: after the equal 'f', the last drops out
    EXPECT_EQ(b->num_ac, 9);
    // 'f' holds 90 - 5 = 85, a tie with 'z', and the older entry stays ahead; 'g' (84) and 'h'
    // (83) move down one place.
    EXPECT_EQ(b->ac_code[5], 'f');
    EXPECT_EQ(b->ac_code[6], 'z');
    EXPECT_EQ(b->ac_code[7], 'g');
    EXPECT_EQ(b->ac_code[8], 'h');
    EXPECT_EQ(testac(b.get(), 'i'), 0);
}

TEST_F(Alternatives, MeaninglessCodesAndBadStates) {
    setac(b.get(), 0, 100);
    setac(b.get(), kUnknown, 100);
    EXPECT_EQ(b->num_ac, 0);
    b->num_ac = 11;  // a damaged count is repaired and the call goes on
    setac(b.get(), 'x', 50);
    // The repair empties the list, so 'x' becomes its first and only entry.
    EXPECT_EQ(Readings(*b), (std::vector<Reading>{{'x', 50}}));
    EXPECT_EQ(setac(nullptr, 'x', 50), 0);
    b->num_ac = -1;
    // A lookup repairs a negative count too, and finds nothing.
    EXPECT_EQ(testac(b.get(), 'x'), 0);
    EXPECT_EQ(b->num_ac, 0);
}

TEST_F(Alternatives, WeightsFallWithThePassCounter) {
    job->run = 10;
    setac(b.get(), 'o', 100);
    // The loss is a share of the weight: at run 10 a weight of 100 becomes 90 and 50 becomes 45,
    // not 40.
    EXPECT_EQ(testac(b.get(), 'o'), 90);
    setas(b.get(), "rn", 50);
    EXPECT_EQ(b->ac_weight[1], 45);
}

TEST_F(Alternatives, ModifierComposesEveryCode) {
    b->modifier = 180;  // acute
    setac(b.get(), 'e', 99);
    EXPECT_EQ(b->c, 0x00E9);
    b->modifier = ' ';  // none
    setac(b.get(), 'e', 98);
    // With no accent to compose, the plain 'e' is an entry of its own beside the accented one at
    // 99.
    EXPECT_EQ(testac(b.get(), 'e'), 98);
}

TEST_F(Alternatives, StringsRankAndZeroTheCode) {
    setac(b.get(), 'm', 90);
    setas(b.get(), "rn", 95);
    // A string ranked first has no single code to give the box, so c falls to 0 although 'm' is
    // still in the list.
    EXPECT_EQ(b->c, 0);
    EXPECT_STREQ(b->ac_string[0], "rn");
    setas(b.get(), "rn", 94);  // the same string at a lower weight changes nothing
    EXPECT_EQ(b->num_ac, 2);
    // Null and empty strings are refused even at a weight that would have ranked first.
    setas(b.get(), nullptr, 99);
    setas(b.get(), "", 99);
    EXPECT_EQ(b->num_ac, 2);

    // A copy duplicates the strings.
    BoxHolder copy(malloc_box(b.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->ac_string[0], "rn");
    // Equal text at different addresses shows that the copy does not share the original's storage.
    EXPECT_NE(copy->ac_string[0], b->ac_string[0]);
}

TEST(CharAllowed, FiltersAndRanges) {
    struct Case {
        const char* filter;
        uint16_t code;
        int allowed;
    };
    // A dash between two characters makes a range, so "0-9" does not allow the dash itself, while
    // "0-9--" does; the single dash ending "a-" does not. Filters are UTF-8: "\xC3\xBF" is U+00FF,
    // so the range from 'a' to it takes in 0xE9. A null filter allows nothing here.
    const Case cases[] = {
        {"0-9", '0', 1},         {"0-9", '5', 1},   {"0-9", '9', 1},   {"0-9", '-', 0},
        {"0-9", 'a', 0},         {"0-9--", '-', 1}, {"0-9--", '7', 1}, {"abc", 'b', 1},
        {"abc", 'd', 0},         {"-a", 'a', 1},    {"a-", '-', 0},    {"\xC3\xA4", 0xE4, 1},
        {"a-\xC3\xBF", 0xE9, 1}, {"a-z", 0xE9, 0},  {nullptr, 'a', 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(char_allowed(c.code, c.filter), c.allowed)
            << (c.filter ? c.filter : "(null)") << " " << c.code;
    }
}

TEST(CharAllowed, TheJobsFilterGuardsEveryReading) {
    Testing::TestJob job;
    job->char_filter = "0-9";
    BoxHolder b(malloc_box(nullptr));
    setac(b.get(), '-', 100);
    setac(b.get(), 'l', 100);
    setas(b.get(), "x", 100);  // one ASCII character: filtered
    setas(b.get(), "ab", 90);  // longer strings pass
    setac(b.get(), '1', 80);
    ASSERT_EQ(b->num_ac, 2);
    // The weights, not the order of the calls' kinds, set the places: "ab" at 90 stands before '1'
    // at 80.
    EXPECT_STREQ(b->ac_string[0], "ab");
    EXPECT_EQ(b->ac_code[1], '1');
}

}  // namespace
}  // namespace Ocr
