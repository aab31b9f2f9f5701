#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "ocr/ocr_job.h"

namespace Core {

class Image1;
struct PixelBuffer;

// The rows of a bitmap as the grey conversion walks them: `bytesPerRow` apart, top row first.
struct OcrBitmapRows {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerRow = 0;
    int32_t bitsPerPixel = 0;
    const uint8_t* bits = nullptr;
};

// The grey of a blue, green, red pixel: the weights 117, 396 and 511 of 1024 for red, green and
// blue, so that white stays 255.
uint8_t OcrGrey(uint8_t blue, uint8_t green, uint8_t red);

// Fills the job's page image with one grey byte a pixel from 32-, 24- or 8-bit rows and sets the
// recognition mode to zoning; other depths (or rows that do not fit) leave the job without a
// pixel map.
void OcrSetPageRows(const OcrBitmapRows& rows, Ocr::ocr_job* job);

// The same from a bitmap of the GUI layer (four bytes a pixel, rows top-down); an empty or
// inconsistent bitmap leaves the job without a pixel map.
void OcrSetPageImage(const std::shared_ptr<PixelBuffer>& bitmap, Ocr::ocr_job* job);

// The same from a sampled image of a page: an 8-bit grey image gives its samples unchanged,
// any other is drawn into a bitmap first.
void OcrSetPageImage(const std::shared_ptr<Image1>& image, Ocr::ocr_job* job);

// Makes the job the engine's current job and runs the recogniser on it: 0 text, 1 no boxes, -1
// cancelled.
int32_t OcrRun(Ocr::ocr_job* job, std::atomic<uint8_t>* cancel, std::atomic<int32_t>* progress);

// The current job's lines, each followed by "\n"; the lines are freed afterwards.
std::string OcrCollectText();

// Frees the job's pixels (once when the working image shares them) and boxes.
void OcrReleaseJobImage(Ocr::ocr_job* job);

}  // namespace Core
