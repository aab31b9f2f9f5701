#include "common/sync/wait_result.h"

#include <gtest/gtest.h>

#include "common/sync/event.h"

namespace {

TEST(WaitResultTest, TheCodeOfAWaitGivesItsKindAndIndex) {
    const struct {
        uint32_t code;
        WaitResult::Kind kind;
        int32_t index;
    } cases[] = {{0, WaitResult::kSignalled, 0},       {3, WaitResult::kSignalled, 3},
                 {64, WaitResult::kSignalled, 64},     {65, WaitResult::kNone, -1},
                 {0x102, WaitResult::kTimedOut, -1},   {128, WaitResult::kAbandoned, 0},
                 {192, WaitResult::kAbandoned, 64},    {193, WaitResult::kNone, -1},
                 {0xFFFFFFFF, WaitResult::kFailed, -1}};
    for (const auto& c : cases) {
        const WaitResult result(c.code);
        EXPECT_EQ(result.kind, c.kind) << c.code;
        EXPECT_EQ(result.index, c.index) << c.code;
        EXPECT_EQ(result.IsSignalled(), c.kind == WaitResult::kSignalled) << c.code;
    }
}

TEST(WaitResultTest, TheEventsWaitsAreClassified) {
    Event set(true);
    Event unset(true);
    ASSERT_TRUE(set.Set());
    Event* both[] = {&unset, &set};
    const WaitResult second(Event::WaitAny(both, 0));
    EXPECT_TRUE(second.IsSignalled());
    EXPECT_EQ(second.index, 1);
    EXPECT_EQ(WaitResult(unset.Wait(0)).kind, WaitResult::kTimedOut);
}

}  // namespace
