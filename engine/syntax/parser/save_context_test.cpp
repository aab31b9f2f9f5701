// Save progress: stages, steps that never pass 100 percent, rounding, the stop request, the end
// of the save and what each change tells a progress model.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/syntax/parser/save_context.h"

namespace {

// Counts what a progress model would be told.
class CountingContext : public SaveContext {
public:
    // Calls to Notify only; Cancel and Finish do not add to it.
    int changes = 0;
    // The flag of each NotifyFuture call, in call order: true from Finish, false from Cancel.
    std::vector<bool> futures;

protected:
    void Notify() override {
        ++changes;
        // Forwarding keeps a change handler working in this subclass too.
        SaveContext::Notify();
    }
    void NotifyFuture(bool completed) override { futures.push_back(completed); }
};

// Four objects give a step of 25, so two of them make 50. Five more would reach 175 without the
// cap in Advance.
TEST(SaveContext, ObjectsStageStepsToOneHundred) {
    CountingContext context;
    context.BeginObjects(4);
    EXPECT_EQ(context.GetStage(), SaveContext::kObjects);
    EXPECT_FLOAT_EQ(context.GetProgress(), 0.0f);
    context.ObjectSaved();
    context.ObjectSaved();
    EXPECT_FLOAT_EQ(context.GetProgress(), 50.0f);
    // More objects than expected (objects made during the save) stay at 100.
    for (int i = 0; i < 5; ++i) {
        context.ObjectSaved();
    }
    EXPECT_FLOAT_EQ(context.GetProgress(), 100.0f);
    // One begin and seven steps; the steps that leave progress at 100 notify as well.
    EXPECT_EQ(context.changes, 8);
    // Reaching 100 percent completes a stage, not the save, so the future hears nothing.
    EXPECT_TRUE(context.futures.empty());
}

TEST(SaveContext, OnePageSavedIsAllOfThePagesStage) {
    SaveContext context;
    context.BeginPages(1);
    context.PageSaved();
    EXPECT_EQ(context.GetRoundedProgress(), 100);
    EXPECT_EQ(SaveContext::StatusTextId(context.GetStage()), 451u);
}

// 100 / 8 is 12.5, which a float holds exactly, so this is a true halfway case: rounding half to
// even would give 12 instead of 13.
TEST(SaveContext, RoundsHalvesAwayFromZero) {
    SaveContext context;
    context.BeginPages(8);
    context.PageSaved();
    EXPECT_FLOAT_EQ(context.GetProgress(), 12.5f);
    EXPECT_EQ(context.GetRoundedProgress(), 13);
    // A second begin on the same context replaces the step and clears the 12.5 left over; one page
    // of three is then 33.33, rounded down to 33.
    context.BeginPages(3);
    context.PageSaved();
    EXPECT_EQ(context.GetRoundedProgress(), 33);
}

// One row of the stage table. The begin and end calls are plain function pointers, which lambdas
// without captures convert to.
struct StageCase {
    const char* what;
    void (*begin)(SaveContext&);
    void (*end)(SaveContext&);
    int32_t stage;
    float step;
    uint32_t text;
};

class SaveStages : public ::testing::TestWithParam<StageCase> {};

TEST_P(SaveStages, BeginAtZeroAndEndAtOneHundred) {
    const StageCase& c = GetParam();
    CountingContext context;
    // Leaves another stage at about 33 percent with a nonzero step, so a begin that failed to
    // replace the stage, progress or step would show up below.
    context.BeginObjects(3);
    context.ObjectSaved();
    c.begin(context);
    EXPECT_EQ(context.GetStage(), c.stage) << c.what;
    EXPECT_FLOAT_EQ(context.GetProgress(), 0.0f) << c.what;
    EXPECT_FLOAT_EQ(context.GetStep(), c.step) << c.what;
    EXPECT_EQ(SaveContext::StatusTextId(c.stage), c.text) << c.what;
    c.end(context);
    EXPECT_FLOAT_EQ(context.GetProgress(), 100.0f) << c.what;
    // Ending a stage keeps its number; only the next begin or Finish moves on.
    EXPECT_EQ(context.GetStage(), c.stage) << c.what;
    // Two notifications from the setup above, one from the begin and one from the end.
    EXPECT_EQ(context.changes, 4) << c.what;
    EXPECT_FALSE(context.IsDone());
}

// Stages are written as plain numbers, so renumbering the enum fails here. The steps follow 100 /
// count, such as 12.5 for eight pages, and are 0 for stages that have no items to count.
INSTANTIATE_TEST_SUITE_P(
    All, SaveStages,
    ::testing::Values(StageCase{"pages", [](SaveContext& c) { c.BeginPages(8); },
                                [](SaveContext& c) { c.EndPages(); }, 1, 12.5f, 451},
                      StageCase{"attachments", [](SaveContext& c) { c.BeginAttachments(2); },
                                [](SaveContext& c) { c.EndAttachments(); }, 2, 50.0f, 452},
                      // An empty stage is finished by its first step, not divided by zero.
                      StageCase{"no pages", [](SaveContext& c) { c.BeginPages(0); },
                                [](SaveContext& c) { c.EndPages(); }, 1, 100.0f, 451},
                      StageCase{"no objects", [](SaveContext& c) { c.BeginObjects(0); },
                                [](SaveContext& c) { c.EndObjects(); }, 6, 100.0f, 456},
                      StageCase{"document structure",
                                [](SaveContext& c) { c.BeginDocumentStructure(); },
                                [](SaveContext& c) { c.EndDocumentStructure(); }, 3, 100.0f, 453},
                      StageCase{"file structure", [](SaveContext& c) { c.BeginFileStructure(); },
                                [](SaveContext& c) { c.EndFileStructure(); }, 4, 0.0f, 454},
                      StageCase{"header", [](SaveContext& c) { c.BeginHeader(); },
                                [](SaveContext& c) { c.EndHeader(); }, 5, 0.0f, 455},
                      StageCase{"xref", [](SaveContext& c) { c.BeginXref(); },
                                [](SaveContext& c) { c.EndXref(); }, 7, 0.0f, 457},
                      StageCase{"signature", [](SaveContext& c) { c.BeginSignature(); },
                                [](SaveContext& c) { c.EndSignature(); }, 8, 0.0f, 508}));

TEST(SaveContext, FinishEndsTheSaveAndTellsTheFuture) {
    CountingContext context;
    // A new context is at stage 0, which has no status text.
    EXPECT_EQ(SaveContext::StatusTextId(context.GetStage()), 0u);
    context.BeginXref();
    // Called without EndXref: Finish sets 100 percent itself, whatever the current stage had
    // reached.
    context.Finish();
    EXPECT_TRUE(context.IsDone());
    EXPECT_EQ(context.GetStage(), SaveContext::kSaved);
    EXPECT_EQ(context.GetRoundedProgress(), 100);
    EXPECT_EQ(SaveContext::StatusTextId(context.GetStage()), 458u);
    EXPECT_EQ(context.futures, std::vector<bool>{true});
}

TEST(SaveContext, CancelIsARequestThatResetClears) {
    CountingContext context;
    context.BeginPages(4);
    EXPECT_TRUE(context.Cancel());
    EXPECT_TRUE(context.IsCancelled());
    EXPECT_EQ(context.futures, std::vector<bool>{false});
    // The stages go on until the savers see the request.
    context.PageSaved();
    // One page of four, counted although the stop request is already set.
    EXPECT_EQ(context.GetRoundedProgress(), 25);
    EXPECT_FALSE(context.IsDone());
    context.Reset();
    EXPECT_FALSE(context.IsCancelled());
    EXPECT_FLOAT_EQ(context.GetProgress(), 0.0f);
    // BeginPages, PageSaved and Reset; Cancel went to futures instead.
    EXPECT_EQ(context.changes, 3);
}

TEST(SaveContext, StopRequestFromAnotherThreadIsSeen) {
    SaveContext context;
    EXPECT_FALSE(context.IsCancelled());
    std::thread requester([&] { context.Cancel(); });
    // Joining orders the other thread's store before the load below, so the relaxed flag must read
    // true here. It is also required before the std::thread is destroyed.
    requester.join();
    EXPECT_TRUE(context.IsCancelled());
}

}  // namespace
