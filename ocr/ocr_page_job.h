#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "ocr/job_holder.h"
#include "ocr/ocr_job.h"

namespace Core {
class Image1;
struct PixelBuffer;
}  // namespace Core

namespace Ocr {

// The program's one door into the engine: one page image in, its text out. Created, given its
// image, recognised once and destroyed by the recognition worker.
class OcrPageJob {
public:
    // Allocates and initialises the job record; throws std::bad_alloc when it cannot be had.
    OcrPageJob();
    // Frees the image and boxes the job still holds (nothing twice after a cancel), then the
    // record.
    ~OcrPageJob() = default;
    OcrPageJob(const OcrPageJob&) = delete;
    OcrPageJob& operator=(const OcrPageJob&) = delete;

    // The page image as an 8-bit grey map; an image that converts to no bitmap leaves the job
    // without one.
    void SetImage(const std::shared_ptr<Core::Image1>& image);
    // The same from a bitmap already converted.
    void SetBitmap(const std::shared_ptr<Core::PixelBuffer>& bitmap);
    bool HasImage() const;

    // Runs the engine on the calling thread with the cancel byte and the progress percentage
    // shared with another; the text in UTF-8, each line ended by "\n", or "" when cancelled, when
    // the page has no boxes or when the job has no image.
    std::string Recognize(std::atomic<uint8_t>* cancel, std::atomic<int32_t>* progress);

    // The record, for inspection.
    const ocr_job* Record() const { return job_.get(); }

private:
    JobHolder job_;
};

}  // namespace Ocr
