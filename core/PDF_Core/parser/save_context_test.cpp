// Save progress: stages, steps that never pass 100 percent, and the stop request.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "parser/save_context.h"

namespace {

// Four expected objects give a step of 25, so two steps make 50 and seven would make 175 without
// the cap.
TEST(SaveContext, ObjectsStageStepsToOneHundred) {
    SaveContext context;
    int changes = 0;
    context.SetChangeHandler([&] { ++changes; });
    context.BeginObjectsStage(4);
    EXPECT_EQ(context.GetStage(), SaveContext::kObjects);
    EXPECT_FLOAT_EQ(context.GetProgress(), 0.0f);
    context.Step();
    context.Step();
    EXPECT_FLOAT_EQ(context.GetProgress(), 50.0f);
    // More objects than expected (objects made during the save) stay at 100.
    for (int i = 0; i < 5; ++i) {
        context.Step();
    }
    EXPECT_FLOAT_EQ(context.GetProgress(), 100.0f);
    // One change from the Begin call, two from the first steps and five from the loop; capped
    // steps notify too.
    EXPECT_EQ(changes, 8);
}

// One way to begin a stage, with the stage number and step it must leave behind; the text labels a
// failed check.
struct StageCase {
    const char* what;
    void (*begin)(SaveContext&);
    int32_t stage;
    float step;
};

class SaveStages : public ::testing::TestWithParam<StageCase> {};

TEST_P(SaveStages, BeginsAtZero) {
    const StageCase& c = GetParam();
    SaveContext context;
    // Leaves another stage a third of the way through first, so that a progress of 0 can only come
    // from the Begin call under test.
    context.BeginObjectsStage(3);
    context.Step();
    c.begin(context);
    EXPECT_EQ(context.GetStage(), c.stage) << c.what;
    EXPECT_FLOAT_EQ(context.GetProgress(), 0.0f) << c.what;
    EXPECT_FLOAT_EQ(context.GetStep(), c.step) << c.what;
    context.Finish();
    EXPECT_FLOAT_EQ(context.GetProgress(), 100.0f) << c.what;
}

// The stage numbers are written out rather than taken from the enum, so renumbering the pages
// stage, for instance, fails here. Counted stages expect 100 / count, as in 100 / 8 = 12.5.
INSTANTIATE_TEST_SUITE_P(
    All, SaveStages,
    ::testing::Values(
        StageCase{"pages", [](SaveContext& c) { c.BeginPagesStage(8); }, 1, 12.5f},
        StageCase{"embedded files", [](SaveContext& c) { c.BeginEmbeddedFilesStage(2); }, 2, 50.0f},
        // An empty stage is finished by its first step, not divided by zero.
        StageCase{"no pages", [](SaveContext& c) { c.BeginPagesStage(0); }, 1, 100.0f},
        StageCase{"no objects", [](SaveContext& c) { c.BeginObjectsStage(0); }, 6, 100.0f},
        StageCase{"commit", [](SaveContext& c) { c.BeginStage(3); }, 3, 100.0f},
        StageCase{"file structure", [](SaveContext& c) { c.BeginStage(4); }, 4, 0.0f},
        StageCase{"completion", [](SaveContext& c) { c.BeginStage(8); }, 8, 0.0f},
        StageCase{"header", [](SaveContext& c) { c.BeginHeaderStage(); }, 5, 0.0f},
        StageCase{"xref", [](SaveContext& c) { c.BeginXrefStage(); }, 7, 0.0f}));

TEST(SaveContext, StopRequestFromAnotherThreadIsSeen) {
    SaveContext context;
    EXPECT_FALSE(context.IsStopRequested());
    std::thread requester([&] { context.RequestStop(); });
    // Joining first makes sure the store has happened before the read, which relaxed ordering
    // alone would not.
    requester.join();
    EXPECT_TRUE(context.IsStopRequested());
}

}  // namespace
