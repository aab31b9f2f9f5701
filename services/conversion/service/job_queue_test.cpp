#include "services/conversion/service/job_queue.h"

#include <chrono>

#include <gtest/gtest.h>

namespace {

using Common::Conversion::ConversionContext;
using Clock = std::chrono::steady_clock;

ConversionContext Record(const std::u16string& id) {
    ConversionContext record;
    record.SetConversionId(id);
    record.GetConversionSetts().SetOutputFile(id + u".pdf");
    return record;
}

long MillisecondsOf(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

TEST(JobQueue, AnEmptyQueueGivesNothingAfterItsShortWaitAndLeavesTheRecord) {
    JobQueue queue;
    ConversionContext out = Record(u"kept");
    bool popped = true;
    const long took = MillisecondsOf([&] { popped = queue.TryPop(out); });
    EXPECT_FALSE(popped);
    EXPECT_GE(took, 9);
    EXPECT_EQ(out.GetConversionId(), u"kept");
    EXPECT_EQ(queue.Count(), 0);
}

TEST(JobQueue, RecordsComeOutInTheOrderTheyWentIn) {
    JobQueue queue;
    queue.Push(Record(u"A"));
    queue.Push(Record(u"B"));
    EXPECT_EQ(queue.Count(), 2);
    ConversionContext out;
    ASSERT_TRUE(queue.TryPop(out));
    EXPECT_EQ(out.GetConversionId(), u"A");
    EXPECT_EQ(out.GetConversionSetts().GetOutputFile(), u"A.pdf");
    ASSERT_TRUE(queue.TryPop(out));
    EXPECT_EQ(out.GetConversionId(), u"B");
    // After the last one the queue is empty again, and waits its short time.
    EXPECT_FALSE(queue.TryPop(out));
    EXPECT_EQ(queue.Count(), 0);
}

TEST(JobQueue, ARecordIsTakenOutByItsId) {
    JobQueue queue;
    queue.Push(Record(u"A"));
    queue.Push(Record(u"B"));
    EXPECT_FALSE(queue.TryRemove(u"C"));
    EXPECT_TRUE(queue.TryRemove(u"B"));
    EXPECT_FALSE(queue.TryRemove(u"B"));
    ConversionContext out;
    ASSERT_TRUE(queue.TryPop(out));
    EXPECT_EQ(out.GetConversionId(), u"A");
    EXPECT_EQ(queue.Count(), 0);
}

TEST(JobQueue, AClosedQueueTakesNothingAndGivesNothingAtOnce) {
    JobQueue queue;
    queue.Push(Record(u"A"));
    queue.Close();
    queue.Push(Record(u"B"));
    EXPECT_EQ(queue.Count(), 0);
    ConversionContext out;
    bool popped = true;
    const long took = MillisecondsOf([&] { popped = queue.TryPop(out); });
    EXPECT_FALSE(popped);
    EXPECT_LT(took, 5);
}

}  // namespace
