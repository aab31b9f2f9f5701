#include "ocr/page_image_adaptor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"
#include "engine/render/pictures/pixel_buffer.h"
#include "ocr/box.h"
#include "ocr/box_list.h"
#include "ocr/job_holder.h"
#include "ocr/ocr_page_job.h"

namespace Core {
namespace {

// A bitmap of one row of blue, green, red pixels.
std::shared_ptr<PixelBuffer> Row(const std::vector<std::array<uint8_t, 3>>& pixels) {
    auto buffer = std::make_shared<PixelBuffer>();
    buffer->width = static_cast<int32_t>(pixels.size());
    buffer->height = 1;
    buffer->stride = buffer->width * 4;
    for (const auto& p : pixels) {
        buffer->pixels.insert(buffer->pixels.end(), {p[0], p[1], p[2], 0xFF});
    }
    return buffer;
}

std::vector<uint8_t> Grey(const Ocr::ocr_job* job) {
    if (job->image.p == nullptr) {
        return {};
    }
    return {job->image.p, job->image.p + static_cast<size_t>(job->image.x) * job->image.y};
}

TEST(OcrPageImage, GreyWeightsOfThePureColours) {
    Ocr::JobHolder job;
    // White, black, red, green, blue (the bitmap's bytes are blue, green, red).
    OcrSetPageImage(Row({{255, 255, 255}, {0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}}),
                    job.get());
    EXPECT_EQ(Grey(job.get()), (std::vector<uint8_t>{255, 0, 29, 99, 127}));
    EXPECT_EQ(job->image.x, 5);
    EXPECT_EQ(job->image.y, 1);
    EXPECT_EQ(job->image.bpp, 1);
    EXPECT_EQ(job->mode, Ocr::kModeZoning);
}

// A sampled image of one row holding every byte value 0..255 in the given colour space.
std::shared_ptr<Image1> EveryValue(const std::shared_ptr<ColorSpace>& space, int32_t components) {
    auto image = std::make_shared<Image1>(256, 1, 8, space);
    uint8_t* data = image->GetData(Image1::kWrite);
    for (int32_t v = 0; v < 256; ++v) {
        for (int32_t k = 0; k < components; ++k) {
            data[v * components + k] = static_cast<uint8_t>(v);
        }
    }
    return image;
}

// A grey page image reaches the engine as its samples, as a PGM file of the same pixels does;
// the weights (511 + 396 + 117) / 1024 would turn 1 into 0 and 22 into 23.
TEST(OcrPageImage, GreySamplesArriveUnchanged) {
    std::vector<uint8_t> all(256);
    for (int32_t v = 0; v < 256; ++v) {
        all[static_cast<size_t>(v)] = static_cast<uint8_t>(v);
    }
    Ocr::OcrPageJob grey;
    grey.SetImage(EveryValue(ColorSpaceDeviceGray::GetShared(), 1));
    EXPECT_EQ(Grey(grey.Record()), all);
    EXPECT_EQ(grey.Record()->mode, Ocr::kModeZoning);

    // The same greys as colour samples keep the weights of a colour bitmap.
    Ocr::OcrPageJob colour;
    colour.SetImage(EveryValue(ColorSpaceDeviceRgb::GetShared(), 3));
    const std::vector<uint8_t> weighted = Grey(colour.Record());
    ASSERT_EQ(weighted.size(), 256u);
    EXPECT_EQ(weighted[1], 0);
    EXPECT_EQ(weighted[22], 23);
    EXPECT_EQ(weighted[255], 255);
}

TEST(OcrPageImage, RowsOfEveryDepthSkipTheirPadding) {
    struct Case {
        const char* name;
        int32_t bits;
        int32_t width;
        int32_t stride;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> grey;  // empty: no pixel map
    };
    const Case cases[] = {
        // Width 5, rows of 8 bytes: 5 bytes a row, the padding (7s) left out.
        {"8 bits",
         8,
         5,
         8,
         {1, 2, 3, 4, 5, 7, 7, 7, 10, 20, 30, 40, 50, 7, 7, 7},
         {1, 2, 3, 4, 5, 10, 20, 30, 40, 50}},
        // Width 3 of 3 bytes, rows padded to 12 bytes.
        {"24 bits",
         24,
         3,
         12,
         {255, 255, 255, 0, 0, 255, 0, 0, 0, 9, 9, 9, 255, 0, 0, 0, 255, 0, 255, 255, 255, 9, 9, 9},
         {255, 29, 0, 127, 99, 255}},
        {"32 bits",
         32,
         2,
         8,
         {0, 0, 255, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0},
         {29, 255, 99, 127}},
        {"16 bits", 16, 2, 4, {0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"rows too short", 32, 4, 8, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ocr::JobHolder job;
        OcrBitmapRows rows;
        rows.width = c.width;
        rows.height = static_cast<int32_t>(c.bytes.size()) / c.stride;
        rows.bytesPerRow = c.stride;
        rows.bitsPerPixel = c.bits;
        rows.bits = c.bytes.data();
        OcrSetPageRows(rows, job.get());
        EXPECT_EQ(Grey(job.get()), c.grey);
        if (c.grey.empty()) {
            EXPECT_EQ(job->image.x, 0);
            EXPECT_EQ(job->image.y, 0);
            EXPECT_EQ(job->mode, 0);
        } else {
            EXPECT_EQ(job->image.x, c.width);
            EXPECT_EQ(job->mode, Ocr::kModeZoning);
        }
    }
}

TEST(OcrPageImage, ABitmapThatConvertsToNothing) {
    Ocr::OcrPageJob job;
    auto broken = std::make_shared<PixelBuffer>();
    broken->width = 10;
    broken->height = 10;
    broken->stride = 40;  // but no bytes
    job.SetBitmap(broken);
    EXPECT_FALSE(job.HasImage());
    job.SetBitmap(nullptr);
    EXPECT_FALSE(job.HasImage());
    std::atomic<uint8_t> cancel{0};
    std::atomic<int32_t> progress{-1};
    // The recogniser is not run: the progress is never written.
    EXPECT_EQ(job.Recognize(&cancel, &progress), "");
    EXPECT_EQ(progress.load(), -1);
}

TEST(OcrPageImage, CollectedLinesEachEndInALineFeed) {
    Ocr::JobHolder job;
    Ocr::CurrentJob current(job.get());
    for (const char* line : {"ab", "c", ""}) {
        Ocr::list_append(&job->out_lines, Ocr::copy_string(line));
    }
    EXPECT_EQ(OcrCollectText(), "ab\nc\n\n");
    EXPECT_EQ(Ocr::output_line_count(), 0);
    EXPECT_EQ(OcrCollectText(), "");
}

TEST(OcrPageImage, ReleaseFreesSharedPixelsOnce) {
    Ocr::JobHolder job;
    job->image.p = static_cast<uint8_t*>(std::malloc(16));
    job->image.x = 4;
    job->image.y = 4;
    job->debug_image = job->image;
    Ocr::list_append(&job->boxes, Ocr::malloc_box(nullptr));
    OcrReleaseJobImage(job.get());
    EXPECT_EQ(job->image.p, nullptr);
    EXPECT_EQ(job->debug_image.p, nullptr);
    EXPECT_EQ(job->boxes.n, 0);
    OcrReleaseJobImage(job.get());  // again: nothing left to free
}

TEST(OcrPageJobRecord, DefaultsCancelAndBlankPages) {
    Ocr::OcrPageJob job;
    const Ocr::ocr_job* record = job.Record();
    EXPECT_EQ(record->mode, 0);
    EXPECT_EQ(record->certainty, 95);
    EXPECT_EQ(record->out_format, 5);
    EXPECT_EQ(record->verbose, 0);
    EXPECT_EQ(record->db_path, nullptr);

    // A white page of 200 by 100: no boxes, no text.
    auto white = std::make_shared<PixelBuffer>();
    white->width = 200;
    white->height = 100;
    white->stride = 800;
    white->pixels.assign(800 * 100, 0xFF);
    job.SetBitmap(white);
    EXPECT_EQ(record->mode, Ocr::kModeZoning);
    std::atomic<uint8_t> cancel{0};
    std::atomic<int32_t> progress{-1};
    EXPECT_EQ(job.Recognize(&cancel, &progress), "");

    // Cancelled before the run: "", the record keeps no grey map and no boxes.
    Ocr::OcrPageJob cancelled;
    auto page = std::make_shared<PixelBuffer>(*white);
    for (int32_t y = 40; y < 60; ++y) {
        for (int32_t x = 20; x < 180; ++x) {
            std::memset(&page->pixels[static_cast<size_t>(y) * 800 + x * 4], 0, 3);
        }
    }
    cancelled.SetBitmap(page);
    ASSERT_TRUE(cancelled.HasImage());
    cancel.store(1);
    progress.store(-1);
    EXPECT_EQ(cancelled.Recognize(&cancel, &progress), "");
    EXPECT_EQ(cancelled.Record()->image.p, nullptr);
    EXPECT_EQ(cancelled.Record()->debug_image.p, nullptr);
    EXPECT_EQ(cancelled.Record()->boxes.n, 0);
    EXPECT_EQ(progress.load(), -1);
}

}  // namespace
}  // namespace Core
