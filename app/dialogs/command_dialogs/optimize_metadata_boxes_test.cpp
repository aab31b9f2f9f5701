// The Metadata page's boxes: the summaries at start and after each kind of click, against the
// cases the page's description walks through.
#include "app/dialogs/command_dialogs/optimize_metadata_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using B = OptimizeMetadataBoxes;

// The eight states in box order, as digits: 0 unchecked, 1 checked, 2 indeterminate.
std::string States(const B& boxes) {
    std::string out;
    // The count follows the last box in the enum, so the loop visits each box once, and a state's
    // value 0 to 2 added to '0' gives its digit.
    for (int box = 0; box < B::kBoxCount; ++box)
        out += static_cast<char>('0' + boxes.Get(static_cast<B::Box>(box)));
    return out;
}

// The flags are in the order of the leaves but the strings are in box order, where the summaries
// stand at positions 0 and 3. With only the third flag set (Forms), the expected "20021000" has a
// 2 at both summaries and the 1 at position 4.
TEST(OptimizeMetadataBoxes, SummariesAtStartFollowTheFlags) {
    struct Case {
        std::array<bool, 6> flags;  // document, pages, forms, images, fonts, ICC
        const char* states;         // remove, document, pages, external, forms, images, fonts, ICC
    } cases[] = {
        {{false, false, false, false, false, false}, "00000000"},
        {{true, true, true, true, true, true}, "11111111"},
        {{false, false, true, false, false, false}, "20021000"},
        {{false, false, true, true, false, false}, "20011100"},
        {{true, false, false, false, false, true}, "21000001"},
    };
    for (const Case& c : cases) {
        B boxes;
        boxes.Initialise(c.flags);
        EXPECT_EQ(States(boxes), c.states);
        // The flags must come back unchanged: an indeterminate summary adds nothing to them.
        EXPECT_EQ(boxes.Flags(), c.flags);
    }
}

// Steps build on each other within a case: each click starts from the state that the one before it
// left, and the whole string is compared, so a change to an unrelated box fails too.
TEST(OptimizeMetadataBoxes, ClicksFromTheDescription) {
    struct Step {
        B::Box box;
        const char* after;
    };
    struct Case {
        const char* name;
        std::array<bool, 6> start;
        std::vector<Step> steps;
    } cases[] = {
        {"Remove Metadata indeterminate checks everything, again clears everything",
         {false, false, true, false, false, false},
         {{B::kRemoveMetadata, "11111111"}, {B::kRemoveMetadata, "00000000"}}},
        {"Remove Metadata unchecked checks everything",
         {false, false, false, false, false, false},
         {{B::kRemoveMetadata, "11111111"}}},
        {"External Objects indeterminate checks Forms and Images, Remove follows the leaves",
         {false, false, true, false, false, false},
         {{B::kExternalObjects, "20011100"}}},
        {"External Objects after all leaves are checked",
         {true, true, false, true, true, true},
         {{B::kExternalObjects, "11111111"}}},
        {"External Objects set by Remove Metadata turns over with one click",
         {false, false, false, false, false, false},
         {{B::kRemoveMetadata, "11111111"},
          {B::kExternalObjects, "21100011"},
          {B::kExternalObjects, "11111111"}}},
        {"Leaves: the last checked leaf unchecked clears Remove Metadata",
         {false, false, false, false, false, false},
         {{B::kDocument, "21000000"},
          {B::kFonts, "21000010"},
          {B::kDocument, "20000010"},
          {B::kFonts, "00000000"}}},
        {"Forms and Images drive External Objects",
         {false, false, false, false, false, false},
         {{B::kForms, "20021000"},
          {B::kImages, "20011100"},
          {B::kForms, "20020100"},
          {B::kImages, "00000000"}}},
        {"Checking the sixth leaf checks Remove Metadata",
         {true, true, true, true, true, false},
         {{B::kIccColorSpaces, "11111111"}, {B::kPages, "21011111"}}},
    };
    for (const Case& c : cases) {
        // All cases share one loop, so the trace is what tells which one a failure belongs to.
        SCOPED_TRACE(c.name);
        B boxes;
        boxes.Initialise(c.start);
        for (const Step& step : c.steps) {
            // This overload takes the new state from the current one: checked becomes unchecked,
            // the two other states become checked.
            boxes.Click(step.box);
            EXPECT_EQ(States(boxes), step.after) << "after box " << step.box;
        }
    }
}

// External Objects has no flag of its own: its click shows up as flags 2 and 3, Forms and Images.
// Remove Metadata is indeterminate by then, so its click sets all six.
TEST(OptimizeMetadataBoxes, OnlyTheLeavesMakeTheFlags) {
    B boxes;
    boxes.Initialise({false, false, false, false, false, false});
    boxes.Click(B::kExternalObjects);
    // The parentheses around the array keep the macro from splitting its arguments at the commas
    // in the braces.
    EXPECT_EQ(boxes.Flags(), (std::array<bool, 6>{false, false, true, true, false, false}));
    boxes.Click(B::kRemoveMetadata);
    EXPECT_EQ(boxes.Flags(), (std::array<bool, 6>{true, true, true, true, true, true}));
}

}  // namespace
