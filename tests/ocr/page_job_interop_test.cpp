// The program's OCR page job on pages set by reportlab and rendered by pdftoppm, handed over as
// the GUI layer's bitmaps.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/render/pictures/pixel_buffer.h"
#include "ocr/ocr_page_job.h"
#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

// The rendered page as a bitmap of four bytes a pixel, as the image export makes them.
std::shared_ptr<Core::PixelBuffer> Bitmap(const std::filesystem::path& pgm) {
    Testing::GreyImage grey;
    if (!Testing::ReadImage(pgm, grey)) {
        return nullptr;
    }
    auto bitmap = std::make_shared<Core::PixelBuffer>();
    bitmap->width = grey.width;
    bitmap->height = grey.height;
    bitmap->stride = grey.width * 4;
    bitmap->pixels.reserve(static_cast<size_t>(bitmap->stride) * grey.height);
    for (uint8_t v : grey.pixels) {
        bitmap->pixels.insert(bitmap->pixels.end(), {v, v, v, 0xFF});
    }
    return bitmap;
}

std::shared_ptr<Core::PixelBuffer> Page(const Core::Testing::ScratchFolder& scratch,
                                        const std::string& name,
                                        const std::vector<std::string>& lines) {
    Testing::PageSpec spec;
    spec.lines = lines;
    spec.options = {"--page", "360", "110"};
    const std::filesystem::path pgm = Testing::MakePage(scratch, name, spec);
    return pgm.empty() ? nullptr : Bitmap(pgm);
}

std::string Read(const std::shared_ptr<Core::PixelBuffer>& bitmap) {
    OcrPageJob job;
    job.SetBitmap(bitmap);
    std::atomic<uint8_t> cancel{0};
    std::atomic<int32_t> progress{-1};
    return job.Recognize(&cancel, &progress);
}

TEST(OcrPageJobInterop, LinesArriveAsUtf8Text) {
    Core::Testing::ScratchFolder scratch;
    const auto page = Page(scratch, "two", {"Hello world", "un café noir"});
    ASSERT_NE(page, nullptr);
    OcrPageJob job;
    job.SetBitmap(page);
    std::atomic<uint8_t> cancel{0};
    std::atomic<int32_t> progress{-1};
    const std::string text = job.Recognize(&cancel, &progress);
    EXPECT_EQ(text, "Hello world\nun caf\xC3\xA9 noir\n");
    EXPECT_EQ(progress.load(), 100);
    // The record keeps no output lines; the job's release frees the rest.
    EXPECT_EQ(job.Record()->out_lines.n, 0);
}

TEST(OcrPageJobThreads, TwoJobsFromTwoThreads) {
    Core::Testing::ScratchFolder scratch;
    const auto first = Page(scratch, "first", {"Hello world", "from the first page"});
    const auto second = Page(scratch, "second", {"Another text", "on page number two"});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each page read alone, then both at once: the engine's lock keeps the runs apart.
    const std::string alone_a = Read(first);
    const std::string alone_b = Read(second);
    EXPECT_EQ(alone_a, "Hello world\nfrom the first page\n");
    EXPECT_NE(alone_b.find("two"), std::string::npos) << alone_b;
    std::string a;
    std::string b;
    std::thread one([&]() { a = Read(first); });
    std::thread two([&]() { b = Read(second); });
    one.join();
    two.join();
    EXPECT_EQ(a, alone_a);
    EXPECT_EQ(b, alone_b);
}

}  // namespace
}  // namespace Ocr
