/*
 * Turns a bitmap or a sampled page image into the one-byte grey map the recogniser reads, runs it
 * and joins the resulting lines into one string. Both image overloads end in OcrSetPageRows, which
 * checks the layout and gives the job its own copy of the pixels. An image has to be set before
 * OcrRun, and the text is collected from whichever job is current.
 */
#include "ocr/page_image_adaptor.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/render/graphics/image.h"
#include "engine/render/images/image1.h"
#include "engine/render/images/image_conversion.h"
#include "engine/render/pictures/image_export.h"
#include "engine/render/pictures/pixel_buffer.h"
#include "ocr/page_driver.h"

namespace Core {

namespace {

// The pixels must come from malloc, as free releases them here. Resetting the whole pixmap also
// clears the size, so no stale width or height outlives the pixels.
void ClearPixelMap(Ocr::ocr_job* job) {
    std::free(job->image.p);
    job->image = Ocr::pixmap{};
}

}  // namespace

uint8_t OcrGrey(uint8_t blue, uint8_t green, uint8_t red) {
    // Each product is shifted down on its own, so the three parts cannot add up to more than 255:
    // white gives 29 + 99 + 127 = 255.
    return static_cast<uint8_t>(((red * 117 + 511) >> 10) + ((green * 396 + 511) >> 10) +
                                (((blue + 1) * 511) >> 10));
}

void OcrSetPageRows(const OcrBitmapRows& rows, Ocr::ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    // The old map goes before the checks, so refused rows never leave the previous page in place.
    // The rows must therefore not point into the job's own pixels.
    ClearPixelMap(job);
    const int32_t bytes_per_pixel = rows.bitsPerPixel / 8;
    // The row length is compared in 64 bits so that a huge width cannot overflow. Three 24-bit
    // pixels need at least 9 bytes a row, and a negative row length is refused.
    if ((rows.bitsPerPixel != 32 && rows.bitsPerPixel != 24 && rows.bitsPerPixel != 8) ||
        rows.bits == nullptr || rows.width <= 0 || rows.height <= 0 ||
        static_cast<int64_t>(rows.bytesPerRow) <
            static_cast<int64_t>(rows.width) * bytes_per_pixel) {
        return;
    }
    const size_t width = static_cast<size_t>(rows.width);
    auto* grey = static_cast<uint8_t*>(std::malloc(width * static_cast<size_t>(rows.height)));
    if (grey == nullptr) {
        return;
    }
    for (int32_t y = 0; y < rows.height; ++y) {
        const uint8_t* in = rows.bits + static_cast<size_t>(y) * rows.bytesPerRow;
        uint8_t* out = grey + static_cast<size_t>(y) * width;
        if (bytes_per_pixel == 1) {
            std::copy(in, in + width, out);
            continue;
        }
        // Each row's padding to its byte count lies after the last pixel and is skipped.
        for (size_t x = 0; x < width; ++x, in += bytes_per_pixel) {
            out[x] = OcrGrey(in[0], in[1], in[2]);
        }
    }
    job->image.p = grey;
    job->image.x = rows.width;
    job->image.y = rows.height;
    job->image.bpp = 1;
    // This replaces the whole mode, so other mode bits have to be set after the image.
    job->mode = Ocr::kModeZoning;
}

void OcrSetPageImage(const std::shared_ptr<PixelBuffer>& bitmap, Ocr::ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    if (!bitmap || !bitmap->IsValid()) {
        ClearPixelMap(job);
        return;
    }
    // The bitmap's rows already run from the top down: nothing to reverse.
    OcrBitmapRows rows;
    rows.width = bitmap->width;
    rows.height = bitmap->height;
    rows.bytesPerRow = bitmap->stride;
    rows.bitsPerPixel = 32;
    rows.bits = bitmap->pixels.data();
    OcrSetPageRows(rows, job);
}

void OcrSetPageImage(const std::shared_ptr<Image1>& image, Ocr::ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    // An 8-bit grey image is handed over as its samples, as a grey bitmap's bytes are copied:
    // the colour weights would move some grey values by one, and the same pixels read from a
    // PGM file would not give the same text.
    if (image && image->GetWidth() > 0 && image->GetHeight() > 0 &&
        ExportFormatOf(*image) == Graphics::kImageFormatGray8) {
        const auto width = static_cast<size_t>(image->GetWidth());
        std::vector<uint8_t> grey(width * static_cast<size_t>(image->GetHeight()));
        ConvertToGray8(*image, grey.data(), width);
        OcrBitmapRows rows;
        rows.width = image->GetWidth();
        rows.height = image->GetHeight();
        rows.bytesPerRow = image->GetWidth();
        rows.bitsPerPixel = 8;
        // The vector only has to live through the call, because the rows are copied.
        rows.bits = grey.data();
        OcrSetPageRows(rows, job);
        return;
    }
    // A null image goes on as a null bitmap, which clears the job's map.
    OcrSetPageImage(image ? ImageToPixelBuffer(image) : nullptr, job);
}

int32_t OcrRun(Ocr::ocr_job* job, std::atomic<uint8_t>* cancel, std::atomic<int32_t>* progress) {
    // Without pixels the answer is 1 and the progress is left untouched.
    if (job == nullptr || job->image.p == nullptr) {
        return 1;
    }
    Ocr::CurrentJob current(job);
    return Ocr::image_to_text(job, cancel, progress);
}

std::string OcrCollectText() {
    std::string text;
    for (int32_t i = 0; i < Ocr::output_line_count(); ++i) {
        text += Ocr::output_line(i);
        text += '\n';
    }
    // The lines are freed only after their text has been copied; a second call returns an empty
    // string.
    Ocr::free_output_lines();
    return text;
}

void OcrReleaseJobImage(Ocr::ocr_job* job) {
    Ocr::free_job_image(job);
}

}  // namespace Core
