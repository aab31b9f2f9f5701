/*
 * Checks the queue on a single thread through its public methods: the order of pops, removal by
 * id, the matching of withdrawals to print times, and closing. Two tests also measure how long
 * TryPop takes, to tell its short wait from an immediate refusal.
 */
#include "services/conversion/service/job_queue.h"

#include <chrono>
#include <ctime>

#include <gtest/gtest.h>

namespace {

using Common::Conversion::ConversionContext;
using Clock = std::chrono::steady_clock;

// The output file is derived from the id, "A" giving "A.pdf", so a test can see that the settings
// travel with the record and not the id alone.
ConversionContext Record(const std::u16string& id) {
    ConversionContext record;
    record.SetConversionId(id);
    record.GetConversionSetts().SetOutputFile(id + u".pdf");
    return record;
}

long MillisecondsOf(const std::function<void()>& work) {
    // A steady clock is not moved by changes to the system time; the cast below cuts the result
    // down to whole milliseconds.
    const Clock::time_point start = Clock::now();
    work();
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

TEST(JobQueue, AnEmptyQueueGivesNothingAfterItsShortWaitAndLeavesTheRecord) {
    JobQueue queue;
    ConversionContext out = Record(u"kept");
    // Starts as true, so that the expected false can only come from TryPop.
    bool popped = true;
    const long took = MillisecondsOf([&] { popped = queue.TryPop(out); });
    EXPECT_FALSE(popped);
    // One below the 10 ms wait, which leaves room for timer rounding.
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
    // The first removal took the only record with this id, so the second finds none.
    EXPECT_FALSE(queue.TryRemove(u"B"));
    ConversionContext out;
    // Removing B left one record, so the event must still be set for this pop to succeed.
    ASSERT_TRUE(queue.TryPop(out));
    EXPECT_EQ(out.GetConversionId(), u"A");
    EXPECT_EQ(queue.Count(), 0);
}

TEST(JobQueue, AWithdrawnRecordOwnsOnePrintMadeWhileItWaited) {
    JobQueue queue;
    const std::time_t queued = std::time(nullptr);
    queue.Push(Record(u"A"));
    std::u16string id;
    // Only a record taken out by its id is withdrawn; one handed to its print is not.
    EXPECT_FALSE(queue.TakeWithdrawn(queued, id));
    ASSERT_TRUE(queue.TryRemove(u"A"));
    const std::time_t withdrawn = std::time(nullptr);
    // A print made before the record came, or after it went, is not its.
    EXPECT_FALSE(queue.TakeWithdrawn(queued - 60, id));
    // The 60 seconds on either side lie well outside the waiting time, which is kept in whole
    // seconds.
    EXPECT_FALSE(queue.TakeWithdrawn(withdrawn + 60, id));
    EXPECT_FALSE(queue.TakeWithdrawn(0, id));
    ASSERT_TRUE(queue.TakeWithdrawn(queued, id));
    EXPECT_EQ(id, u"A");
    // Each withdrawal owns one print.
    EXPECT_FALSE(queue.TakeWithdrawn(queued, id));
}

TEST(JobQueue, AClosedQueueTakesNothingAndGivesNothingAtOnce) {
    JobQueue queue;
    queue.Push(Record(u"A"));
    queue.Close();
    // A push after closing is dropped without an error, so the count below stays 0.
    queue.Push(Record(u"B"));
    EXPECT_EQ(queue.Count(), 0);
    ConversionContext out;
    bool popped = true;
    const long took = MillisecondsOf([&] { popped = queue.TryPop(out); });
    EXPECT_FALSE(popped);
    // Well under the 10 ms an open, empty queue would wait, which shows that the closed queue did
    // not wait at all.
    EXPECT_LT(took, 5);
}

}  // namespace
