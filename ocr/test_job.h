#pragma once

// Test support: a job made current for one test, and page images drawn as text.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ocr/job_holder.h"
#include "ocr/ocr_job.h"

namespace Ocr::Testing {

// A fresh job, current while the object lives.
class TestJob {
public:
    TestJob() : current_(holder_.get()) {}
    ocr_job* operator->() const { return holder_.get(); }
    ocr_job* get() const { return holder_.get(); }

    // Makes `rows` the job's image: '#' dark (0), any other character light (255); a thresholded
    // page as the passes see it, with the threshold 160.
    pixmap* Draw(const std::vector<std::string>& rows) {
        const int32_t height = static_cast<int32_t>(rows.size());
        const int32_t width = height > 0 ? static_cast<int32_t>(rows[0].size()) : 0;
        Blank(width, height, 255);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width && x < static_cast<int32_t>(rows[y].size()); ++x) {
                holder_->image.p[y * width + x] = rows[y][x] == '#' ? 0 : 255;
            }
        }
        return &holder_->image;
    }

    // Makes the job's image width by height pixels of one value.
    pixmap* Blank(int32_t width, int32_t height, uint8_t value) {
        std::free(holder_->image.p);
        const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
        holder_->image.p = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
        std::memset(holder_->image.p, value, size);
        holder_->image.x = width;
        holder_->image.y = height;
        holder_->image.bpp = 1;
        holder_->threshold = 160;
        return &holder_->image;
    }

    // Sets pixel (x, y) of the image to a grey value.
    void Set(int32_t x, int32_t y, uint8_t value) {
        holder_->image.p[y * holder_->image.x + x] = value;
    }

private:
    JobHolder holder_;
    CurrentJob current_;
};

}  // namespace Ocr::Testing
