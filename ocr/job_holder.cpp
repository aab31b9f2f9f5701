/*
 * Ties a job's contents to the holder's lifetime: the constructor initialises the record, and the
 * destructor empties it before the unique_ptr deletes it.
 */
#include "ocr/job_holder.h"

#include <cstdlib>

namespace Ocr {

JobHolder::JobHolder() : job_(std::make_unique<ocr_job>()) {
    job_init(job_.get());
}

JobHolder::~JobHolder() {
    release_job_contents(job_.get());
}

void release_job_contents(ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    free_job_output_lines(job);
    // Patterns own their pixmaps.
    {
        ListWalk walk(&job->db_boxes);
        while (walk.valid()) {
            box* pattern = walk.get<box>();
            // A pattern may point at the job's own image, which is part of the record and must not
            // be deleted.
            if (pattern->p != nullptr && pattern->p != &job->image) {
                std::free(pattern->p->p);
                delete pattern->p;
                pattern->p = nullptr;
            }
            walk.next();
        }
    }
    // Comes after the walk, which reaches the pixmaps through these boxes.
    free_boxes(&job->db_boxes);
    free_job_image(job);
}

}  // namespace Ocr
