// Runs the whole OCR pass over an arbitrary small page: arbitrary bits as dark and light pixels
// with a few mode bits, from thresholding to the text lines, with a cancel byte at one step.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ocr/job_holder.h"
#include "ocr/ocr_job.h"
#include "ocr/page_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    // Width up to 96 and height up to 64, a byte of mode bits, the output format, then one bit
    // per pixel.
    const int32_t w = 1 + data[0] % 96, h = 1 + data[1] % 64;
    const uint8_t flags = data[2];
    const size_t bits = (size - 4) * 8;
    Ocr::JobHolder job;
    Ocr::CurrentJob current(job.get());
    Ocr::pixmap& page = job->image;
    page.p = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * h));
    page.x = w;
    page.y = h;
    page.bpp = 1;
    for (int32_t i = 0; i < w * h; ++i) {
        const size_t bit = static_cast<size_t>(i);
        page.p[i] = bit < bits && (data[4 + bit / 8] >> (bit % 8) & 1) != 0 ? 0 : 255;
    }
    job->mode = (flags & 1 ? Ocr::kModeNoDivide : 0) | (flags & 2 ? Ocr::kModeNoContext : 0) |
                (flags & 4 ? Ocr::kModePack : 0) | (flags & 8 ? Ocr::kModeNoCompare : 0);
    job->digits_only = flags & 16 ? 1 : 0;
    job->space_width = flags & 32 ? 1 + data[3] % 16 : 0;
    job->out_format = data[3] % 7;
    std::atomic<uint8_t> cancel{0};
    std::atomic<int32_t> progress{0};
    const int32_t result = Ocr::image_to_text(job.get(), flags & 64 ? &cancel : nullptr, &progress);
    if (result < -1 || result > 1) {
        std::abort();
    }
    // Every line the pass wrote is a string.
    for (int32_t n = 0; n < Ocr::output_line_count(); ++n) {
        if (Ocr::output_line(n) == nullptr) {
            std::abort();
        }
    }
    return 0;
}
