/*
 * Thresholds the page's pixels and cuts them into character boxes on text lines. threshold_page
 * has to run first, since it rewrites the pixels and leaves the remapped threshold in the job;
 * segment_page then scans for boxes and sends them through passes that share their state through
 * the job.
 */
#include "ocr/page_segmentation.h"

#include <cstdio>

#include "ocr/barcode.h"
#include "ocr/box_list.h"
#include "ocr/box_scan.h"
#include "ocr/debug_listing.h"
#include "ocr/glued_boxes.h"
#include "ocr/page_cleanup.h"
#include "ocr/page_measures.h"
#include "ocr/text_lines.h"
#include "ocr/threshold.h"
#include "ocr/word_spacing.h"

namespace Ocr {

int32_t threshold_page(ocr_job* job, bool* inverted) {
    pixmap& image = job->image;
    int32_t threshold = job->threshold;
    if (threshold == 0) {
        threshold = otsu_threshold(image.p, image.x, image.x, image.y, job->verbose & 1, inverted);
    } else if (inverted != nullptr) {
        *inverted = false;
    }
    int32_t used = threshold;
    job->threshold = threshold_image(image.p, image.x, image.x, image.y, threshold, &used);
    if (job->verbose) {
        std::fprintf(stderr, "# thresholding new_threshold= %d\n", job->threshold);
    }
    job->debug_image = image;
    return used;
}

int32_t segment_page(ocr_job* job, const checkpoint_fn& checkpoint) {
    // An empty checkpoint counts as passed, so callers may leave it out.
    auto passed = [&](int32_t percent) { return !checkpoint || checkpoint(percent); };
    pixmap* image = &job->image;
    const int32_t found = scan_boxes(image);
    // A page without boxes returns before the first checkpoint, so no percentage is reported for
    // it.
    if (found == 0) {
        return 0;
    }
    if (!passed(10)) {
        return -1;
    }
    remove_dust(job);
    smooth_big_chars(job);
    if (!passed(12)) {
        return -1;
    }
    detect_barcode(job);
    // The marking must come before detect_rotation_angle, which leaves out boxes whose c is
    // kPicture.
    detect_pictures(job);
    remove_pictures(job);
    glue_holes_inside_chars(job);
    glue_per_cent_signs(job);
    detect_rotation_angle(job);
    detect_text_lines(image, job->mode);
    if (!passed(20)) {
        return -1;
    }
    add_line_infos();
    if (job->verbose & 32) {
        write_debug_picture(picture_path(job, "out10").c_str(), job, 12);
    }
    divide_vertical_glued(job);
    remove_melted_serifs(job);
    glue_broken_chars(image);
    remove_dust2();
    list_sort(&job->boxes);
    measure_pitch(job);
    return found;
}

}  // namespace Ocr
