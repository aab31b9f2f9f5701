/*
 * Checks the counter's skip, its bookkeeping and the exact line it writes, with times passed in so
 * that no test waits for a clock. The fixture makes a counter of 500 steps that starts at second
 * 1000, and a temporary file; each test sets or clears the shared stream itself, and the
 * destructor clears it again.
 */
#include "ocr/progress_counter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace Ocr {
namespace {

// A counter with a given start time and a temporary file as the progress stream.
class ProgressCounter : public ::testing::Test {
protected:
    ProgressCounter() : stream_(std::tmpfile()), counter_(progress_counter_new(500, "test_loop")) {
        counter_->start = 1000;
        counter_->last_time = 1000;
    }
    ~ProgressCounter() override {
        // The stream is global and would otherwise point to a closed file after this test.
        set_progress_stream(nullptr);
        progress_counter_free(counter_);
        std::fclose(stream_);
    }

    std::string Written() {
        std::fflush(stream_);
        std::string text;
        std::rewind(stream_);
        for (int c = std::fgetc(stream_); c != EOF; c = std::fgetc(stream_)) {
            text += static_cast<char>(c);
        }
        return text;
    }

    std::FILE* stream_;
    progress_counter* counter_;
};

TEST_F(ProgressCounter, ClosedStreamLeavesTheCounterAlone) {
    set_progress_stream(nullptr);
    progress_report_at(counter_, 10, 2000);
    EXPECT_EQ(counter_->last, -1);
    EXPECT_EQ(counter_->skip, 0);
    EXPECT_EQ(counter_->last_time, 1000);
}

TEST_F(ProgressCounter, QuickReportsGrowTheSkip) {
    set_progress_stream(stream_);
    int32_t step = 0;
    // Eleven rounds take the skip from 0 to 2047, where it stays for the other nine.
    for (int i = 0; i < 20; ++i) {
        step += counter_->skip + 1;
        progress_report_at(counter_, step, 1001);
    }
    EXPECT_GE(counter_->skip, 1024);
    EXPECT_EQ(counter_->last, -1);  // reports within 7 seconds write nothing
    EXPECT_EQ(Written(), "");
}

TEST_F(ProgressCounter, ALongGapHalvesTheSkipAndWrites) {
    set_progress_stream(stream_);
    counter_->skip = 100;
    progress_report_at(counter_, 250, 1020);
    EXPECT_EQ(counter_->skip, 50);
    EXPECT_EQ(counter_->last, 250);
    EXPECT_EQ(counter_->last_time, 1020);
    // 20 seconds for 250 of 500 steps: 40 seconds in all; a file ends the line with a newline.
    EXPECT_EQ(Written(), " progress test_loop   250 / 500  time[s]    20 /    40  (skip=50)\n");
}

TEST_F(ProgressCounter, StepZeroWritesNothing) {
    set_progress_stream(stream_);
    // Eight seconds are enough for a report, but the estimate would divide by step 0, so the line
    // is left out while the bookkeeping moves on.
    progress_report_at(counter_, 0, 1008);
    EXPECT_EQ(counter_->last, 0);
    EXPECT_EQ(counter_->last_time, 1008);
    EXPECT_EQ(Written(), "");
}

}  // namespace
}  // namespace Ocr
