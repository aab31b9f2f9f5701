#include "ocr/ocr_page_job.h"

#include "engine/render/pictures/pixel_buffer.h"
#include "ocr/page_image_adaptor.h"

namespace Ocr {

// The holder initialises the record; after a cancel the driver has already freed the image and
// boxes and nulled their pointers, so its release frees nothing twice.
OcrPageJob::OcrPageJob() = default;

void OcrPageJob::SetImage(const std::shared_ptr<Core::Image1>& image) {
    Core::OcrSetPageImage(image, job_.get());
}

void OcrPageJob::SetBitmap(const std::shared_ptr<Core::PixelBuffer>& bitmap) {
    Core::OcrSetPageImage(bitmap, job_.get());
}

bool OcrPageJob::HasImage() const {
    return job_->image.p != nullptr;
}

std::string OcrPageJob::Recognize(std::atomic<uint8_t>* cancel, std::atomic<int32_t>* progress) {
    if (!HasImage()) {
        return {};
    }
    // One recognition at a time: the engine's lock is held from the run to the collection.
    CurrentJob current(job_.get());
    if (Core::OcrRun(job_.get(), cancel, progress) < 0) {
        free_job_output_lines(job_.get());
        return {};
    }
    return Core::OcrCollectText();
}

}  // namespace Ocr
