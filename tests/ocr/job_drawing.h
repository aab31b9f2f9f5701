#pragma once

// Test support: rectangles drawn into a test job's image, and the job's box count.

#include <cstdint>

#include "ocr/ocr_job.h"
#include "ocr/test_job.h"

namespace Ocr::Testing {

inline int32_t BoxCount(const ocr_job* job) {
    return job->boxes.n;
}

// Fills x0..x1 by y0..y1, both ends included, with the value.
inline void FillRect(TestJob& job, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t value) {
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            job.Set(x, y, value);
        }
    }
}

}  // namespace Ocr::Testing
