#pragma once

#include <memory>

#include "ocr/box.h"
#include "ocr/ocr_job.h"

namespace Ocr {

struct BoxDeleter {
    void operator()(box* b) const { free_box(b); }
};
// A box that no list owns.
using BoxHolder = std::unique_ptr<box, BoxDeleter>;

// Owns one job record from job_init to the release of its image, boxes, patterns and output.
class JobHolder {
public:
    // Throws std::bad_alloc when the record cannot be had.
    JobHolder();
    ~JobHolder();
    JobHolder(const JobHolder&) = delete;
    JobHolder& operator=(const JobHolder&) = delete;

    ocr_job* get() const { return job_.get(); }
    ocr_job* operator->() const { return job_.get(); }

private:
    std::unique_ptr<ocr_job> job_;
};

// Frees the output lines, the patterns, the boxes and the pixels of a job (not the record).
void release_job_contents(ocr_job* job);

}  // namespace Ocr
