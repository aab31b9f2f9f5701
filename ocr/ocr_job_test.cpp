/*
 * Checks the job record's defaults, the numbered access to output lines, the release of shared and
 * separate pixel buffers, and the span during which a job is current. The tests that go through
 * the current job use Testing::TestJob, while the first and last ones use a bare JobHolder, which
 * does not make its job current.
 */
#include "ocr/ocr_job.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ocr/box.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

TEST(OcrJob, FreshJobHasEveryDefault) {
    JobHolder job;
    EXPECT_STREQ(job->src_name, "-");
    EXPECT_EQ(job->image.p, nullptr);
    EXPECT_EQ(job->debug_image.p, nullptr);
    EXPECT_EQ(job->run, 0);
    EXPECT_EQ(job->avX, 5);
    EXPECT_EQ(job->avY, 8);
    EXPECT_EQ(job->sumX, 0);
    EXPECT_EQ(job->sumY, 0);
    EXPECT_EQ(job->numC, 0);
    EXPECT_EQ(job->threshold, 0);
    EXPECT_EQ(job->space_width, 0);
    EXPECT_EQ(job->mode, 0);
    EXPECT_EQ(job->dust_size, -1);
    EXPECT_EQ(job->alt_engine, 0);
    EXPECT_EQ(job->verbose, 0);
    EXPECT_EQ(job->out_format, 5);
    EXPECT_STREQ(job->list_chars, "_");
    EXPECT_EQ(job->db_path, nullptr);
    EXPECT_EQ(job->char_filter, nullptr);
    EXPECT_EQ(job->certainty, 95);
    EXPECT_EQ(job->digits_only, 0);
    EXPECT_EQ(job->lines.num_lines, 0);
    // An empty list links its two end elements to each other, so a loop from start.next meets stop
    // at once.
    for (const list* l : {&job->boxes, &job->db_boxes, &job->out_lines}) {
        EXPECT_EQ(l->n, 0);
        EXPECT_EQ(l->level, -1);
        EXPECT_EQ(l->start.next, &l->stop);
        EXPECT_EQ(l->stop.previous, &l->start);
    }
}

TEST(OcrJob, OutputLinesByNumber) {
    Testing::TestJob job;
    EXPECT_EQ(output_line_count(), 0);
    EXPECT_EQ(output_line(0), nullptr);
    // The list takes heap strings, because free_output_lines hands each one to std::free; a
    // literal could not be appended directly.
    list_append(&job->out_lines, copy_string("first"));
    list_append(&job->out_lines, copy_string("second"));
    EXPECT_EQ(output_line_count(), 2);
    // Both sides of the valid range 0 to 1 are tried, as output_line must not walk past the end.
    EXPECT_EQ(output_line(-1), nullptr);
    EXPECT_STREQ(output_line(0), "first");
    EXPECT_STREQ(output_line(1), "second");
    EXPECT_EQ(output_line(2), nullptr);
    free_output_lines();
    EXPECT_EQ(output_line_count(), 0);
}

TEST(OcrJob, ReleasingTwiceFreesNothingTwice) {
    Testing::TestJob job;
    job.Blank(4, 4, 255);
    job->debug_image = job->image;  // shares the bytes, as after thresholding
    list_append(&job->boxes, malloc_box(nullptr));
    // With both maps on the same bytes, freeing each pointer blindly would free the buffer twice;
    // the shared pointer has to be dropped first.
    EXPECT_TRUE(abort_job());
    EXPECT_EQ(job->image.p, nullptr);
    EXPECT_EQ(job->debug_image.p, nullptr);
    EXPECT_EQ(job->boxes.n, 0);
    free_job_image(job.get());  // a release after a cancelled run
    EXPECT_EQ(job->image.p, nullptr);

    // A separate debug buffer is freed too.
    job.Blank(2, 2, 0);
    // This buffer differs from the image's, so the release must free it in its own right.
    job->debug_image.p = static_cast<uint8_t*>(std::malloc(4));
    free_job_image(job.get());
    EXPECT_EQ(job->debug_image.p, nullptr);
    EXPECT_EQ(job->image.p, nullptr);
}

TEST(OcrJob, CopyString) {
    char* copy = copy_string("abc");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    std::free(copy);
    EXPECT_EQ(copy_string(nullptr), nullptr);
}

TEST(OcrJob, CurrentJobIsSetWhileHeld) {
    JobHolder first;
    // A holder alone leaves the pointer null; only the CurrentJob in the block below sets it, and
    // its end restores the null.
    EXPECT_EQ(current_job(), nullptr);
    {
        CurrentJob current(first.get());
        EXPECT_EQ(current_job(), first.get());
    }
    EXPECT_EQ(current_job(), nullptr);
}

}  // namespace
}  // namespace Ocr
