/*
 * Takes a page from grey pixels to stored text lines by running thresholding, segmentation,
 * recognition, comparison, division, spacing and context correction in a fixed order on one shared
 * job. The passes hand their results on through the job's box list, so a later pass relies on the
 * earlier ones having run. Between passes a checkpoint looks at the cancel byte and stores the
 * progress. A stop stage ends the run early with 0 and leaves the job as that stage made it.
 */
#include "ocr/page_driver.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "ocr/barcode.h"
#include "ocr/box.h"
#include "ocr/box_scan.h"
#include "ocr/context_correction.h"
#include "ocr/debug_listing.h"
#include "ocr/glued_boxes.h"
#include "ocr/page_cleanup.h"
#include "ocr/page_measures.h"
#include "ocr/page_segmentation.h"
#include "ocr/pattern_database.h"
#include "ocr/recognition_passes.h"
#include "ocr/text_assembly.h"
#include "ocr/text_lines.h"
#include "ocr/word_spacing.h"

namespace Ocr {

namespace {

// Stores the percentage while the cancel byte is clear; false when it is set.
bool Checkpoint(std::atomic<uint8_t>* cancel, std::atomic<int32_t>* progress, int32_t percent) {
    // The cancel byte is tested before the progress is stored, so a cancelled run keeps its last
    // percentage. Either pointer may be null, which switches off that half. After false the boxes
    // are gone, and the caller must return without walking them.
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed) != 0) {
        abort_job();
        return false;
    }
    if (progress != nullptr) {
        progress->store(percent, std::memory_order_relaxed);
    }
    return true;
}

struct Counts {
    int32_t boxes = 0;
    int32_t unknown = 0;
    int32_t pictures = 0;
    int32_t chars = 0;
};

Counts Count(const ocr_job* job) {
    Counts counts;
    for (const list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<const box*>(e->data);
        ++counts.boxes;
        counts.unknown += b->c == kUnknown;
        counts.pictures += b->c == kPicture;
        // Codes from '!' to 'z' count as characters; a space, code 32, falls just below the range
        // and is left out.
        counts.chars += b->c >= 33 && b->c <= 122;
    }
    return counts;
}

}  // namespace

int32_t image_to_text(ocr_job* job, std::atomic<uint8_t>* cancel, std::atomic<int32_t>* progress) {
    return run_driver(job, cancel, progress, DriverStop::kText);
}

int32_t run_driver(ocr_job* job, std::atomic<uint8_t>* cancel, std::atomic<int32_t>* progress,
                   DriverStop stop) {
    if (job == nullptr) {
        // A null job gives the same answer as a page without boxes.
        return 1;
    }
    const int32_t verbose = job->verbose;
    if (verbose) {
        std::fprintf(stderr, "# db_path= %s\n", job->db_path != nullptr ? job->db_path : "(null)");
    }
    if (!Checkpoint(cancel, progress, 0)) {
        return -1;
    }
    threshold_page(job);
    if (!Checkpoint(cancel, progress, 5)) {
        return -1;
    }
    // The stop is tested after the checkpoint, so a cancel at this point wins and gives -1 instead
    // of 0.
    if (stop == DriverStop::kThreshold) {
        return 0;
    }
    if (job->mode & kModeDatabase) {
        load_db();
    }
    if (!Checkpoint(cancel, progress, 8)) {
        return -1;
    }
    pixmap* image = &job->image;
    // The callback lets the segmentation report its own percentages and notice a cancel midway. A
    // negative result means cancelled, zero means that no box was found.
    const int32_t found =
        segment_page(job, [&](int32_t percent) { return Checkpoint(cancel, progress, percent); });
    if (found < 0) {
        return -1;
    }
    if (found == 0) {
        std::fprintf(stderr, "# no boxes found - stopped\n");
        if (verbose & 32) {
            write_debug_picture(picture_path(job, "out01").c_str(), job, 8);
        }
        return 1;
    }
    if (job->mode & kModePack) {
        pack_boxes(image);
    }
    if (stop == DriverStop::kLines) {
        return 0;
    }
    if (!Checkpoint(cancel, progress, 30)) {
        return -1;
    }
    if (recognize_chars(image, job->mode, cancel, progress, 30, 60) < 0) {
        return -1;
    }
    if (!Checkpoint(cancel, progress, 60)) {
        return -1;
    }
    // The second pass ends at 77: the checkpoint after the comparison keeps the bar there
    // instead of moving it back to 70.
    int32_t compared = 70;
    // Moving the text lines can change how a box reads, so a positive result sorts the boxes and
    // reads them again.
    if (job->lines.num_lines > 1 && adjust_text_lines(job->lines.num_lines) > 0) {
        compared = 77;
        list_sort(&job->boxes);
        ++job->run;
        const int32_t second = recognize_chars(image, job->mode, cancel, progress, 60, 77);
        // The run number is raised for the second pass only, and is put back before the result is
        // tested so that a cancelled pass restores it too.
        --job->run;
        if (second < 0) {
            return -1;
        }
    }
    const Counts after = Count(job);
    if (verbose) {
        std::fprintf(stderr, "# debug: unknown= %d picts= %d boxes= %d\n", after.unknown,
                     after.pictures, after.boxes);
    }
    if (verbose & 32) {
        write_debug_picture(picture_path(job, "out20").c_str(), job, 13);
    }
    compare_chars(image, job->mode);
    // With one pass the bar goes 60, 70, 80; with two it goes 77, 77, 80.
    if (!Checkpoint(cancel, progress, compared)) {
        return -1;
    }
    divide_unknown(image, job->mode);
    if (!Checkpoint(cancel, progress, 80)) {
        return -1;
    }
    if (verbose & 6) {
        list_shapes(job);
    }
    insert_spaces(image, job);
    if (verbose) {
        std::fprintf(stderr, "# context correction if !(mode&32)\n");
    }
    if (!(job->mode & kModeNoContext)) {
        context_correction(job);
    }
    // Returning before the lines are stored leaves the corrected boxes as the result, with the
    // progress at 80.
    if (stop == DriverStop::kChars) {
        return 0;
    }
    store_lines(job);
    if (!Checkpoint(cancel, progress, 90)) {
        return -1;
    }
    if (verbose) {
        const Counts end = Count(job);
        std::fprintf(stderr, "# debug: (_)= %d picts= %d chars= %d", end.unknown, end.pictures,
                     end.chars);
        for (const char c : std::string_view("0123456789ABCDEFGHIJ")) {
            int32_t count = 0;
            for (const list_element* e = job->boxes.start.next; e != &job->boxes.stop;
                 e = e->next) {
                count += static_cast<const box*>(e->data)->c == c;
            }
            if (count > 0) {
                std::fprintf(stderr, " (%c)=%d", c, count);
            }
        }
        std::fprintf(stderr, "\n");
    }
    if (verbose & 32) {
        write_debug_picture(picture_path(job, "out30").c_str(), job, 6);
    }
    // A cancel seen here still gives -1, although the lines have already been stored.
    if (!Checkpoint(cancel, progress, 100)) {
        return -1;
    }
    return 0;
}

}  // namespace Ocr
