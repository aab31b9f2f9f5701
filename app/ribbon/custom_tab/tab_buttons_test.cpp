/*
 * Runs UpdateTabButtonStates over a table of selections, counts and earlier states and compares
 * the four flags of each result.
 */
#include "app/ribbon/custom_tab/tab_buttons.h"

#include <gtest/gtest.h>

namespace {

TEST(TabButtonStates, FollowTheSelectionAndCount) {
    struct Case {
        int selection;
        int count;
        TabButtonStates previous;
        TabButtonStates expected;
    };
    const TabButtonStates none{};
    // Both moves start on, so the rows with selection -1 show that they are switched off and not
    // merely left alone.
    const TabButtonStates both{true, true, false, false};
    const std::vector<Case> cases = {
        {-1, 0, both, {false, false, false, false}},
        {-1, 3, both, {false, false, true, true}},
        {0, 1, none, {false, false, true, true}},
        {0, 1, both, {false, true, true, true}},  // Down keeps its state with one entry.
        {0, 3, none, {false, true, true, true}},
        {2, 3, none, {true, false, true, true}},
        {1, 3, none, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        const TabButtonStates got = UpdateTabButtonStates(c.selection, c.count, c.previous);
        // The message gives selection/count; 0/1 fits two rows, which differ in their previous
        // states.
        EXPECT_EQ(got.moveUp, c.expected.moveUp) << c.selection << "/" << c.count;
        EXPECT_EQ(got.moveDown, c.expected.moveDown) << c.selection << "/" << c.count;
        EXPECT_EQ(got.remove, c.expected.remove) << c.selection << "/" << c.count;
        EXPECT_EQ(got.clear, c.expected.clear) << c.selection << "/" << c.count;
    }
}

}  // namespace
