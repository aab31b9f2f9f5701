// Paging through a long document: the pages left behind give their content up, and the memory
// it took goes back to the system, so that the view's memory after a hundred pages stays near
// its memory after the first.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "app/view/document_views/view_test_support.h"
#include "engine/document/model/page.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"

namespace {

using ViewTesting::FakeView;
using ViewTesting::OpenDocument;

constexpr int32_t kPages = 100;

// The sanitizers bring allocators of their own, which hold freed memory back on purpose (a
// quarantine that catches uses after free) and do not give it to the system when asked.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// Resident anonymous memory of this process, in bytes, as the kernel counts it: the heap and
// the allocator's other arenas, not the mapped libraries.
int64_t ResidentAnonymousBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("RssAnon:", 0) == 0)
            return std::stoll(line.substr(8)) * 1024;
    }
    return -1;
}

// Pages of dense running text, each word a text object of its own, as a typeset manual's
// pages are: a few megabytes of parsed content each.
std::filesystem::path DenseTextPages() {
    const std::string prologue =
        "/Times-Roman findfont 4 scalefont setfont\n"
        "/page { 0 1 155 { /l exch def 0 1 29 { /w exch def w 19 mul 14 add 785 l 5 mul sub "
        "moveto (ligament) show } for } for showpage } def\n";
    std::string body;
    for (int32_t i = 0; i < kPages; ++i)
        body += "page\n";
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const std::filesystem::path pdf = folder / "dense-text.pdf";
    if (!std::filesystem::exists(pdf)) {
        const CodecInterop::ToolResult gs = CodecInterop::RunTool(
            folder, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                     "-sOutputFile=" + pdf.string(),
                     folder.Write("dense-text.ps", "%!PS\n" + prologue + body).string()});
        EXPECT_EQ(gs.exitCode, 0) << gs.err;
    }
    return pdf;
}

// Draws the page's raster at 100 %, as painting would have it drawn.
void Render(Core::Document& document, int32_t index) {
    Graphics::CairoImage image(8, 8, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface reference(image);
    document.GetPageRepository().Find(index)->RenderNow(reference, 100, 0,
                                                        Math::Rectangle(0, 0, 816, 1056));
}

// The page loaded by the document's loader thread, as painting has it loaded.
bool LoadedByTheLoader(Core::Document& document, int32_t index) {
    Core::Page* page = document.GetPageRepository().GetPage(index);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (page != nullptr && page->GetLoadState() != Core::Page::Loaded) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return page != nullptr;
}

TEST(ReleasedPagesMemory, PagingThroughAHundredPagesKeepsTheMemoryOfTheFirst) {
    OpenDocument opened(DenseTextPages());
    Core::Document& document = *opened.document;
    ASSERT_EQ(document.GetPageCount(), kPages);
    FakeView view(opened.controller);
    PageManager& manager = view.GetPageManager();

    int64_t afterFirst = 0;
    int64_t largestLoaded = 0;
    for (int32_t page = 1; page <= kPages; ++page) {
        if (!manager.GoToPage(page))
            view.Refresh();
        for (int32_t index : manager.LaidOutPages()) {
            ASSERT_TRUE(LoadedByTheLoader(document, index)) << index;
            Render(document, index);
            manager.RequestRasterAccounting();
            manager.AccountPendingRaster();
        }
        int64_t loaded = 0;
        for (int32_t index = 0; index < kPages; ++index) {
            if (document.GetPageRepository().Find(index)->GetLoadState() != Core::Page::NotLoaded)
                ++loaded;
        }
        largestLoaded = std::max(largestLoaded, loaded);
        if (page == 2)
            afterFirst = ResidentAnonymousBytes() - int64_t{4} * manager.GetRasterTotal();
    }
    view.Refresh();
    // The rasters kept are the view's budget's business, not counted here.
    const int64_t afterAll = ResidentAnonymousBytes() - int64_t{4} * manager.GetRasterTotal();

    // Only the pages about the one shown keep their content.
    EXPECT_LE(largestLoaded, 3);
    // The rasters kept stay within the view's budget: no more pages hold one than it has room
    // for, a page being 816 x 1056 pixels at 100 %.
    int64_t withRaster = 0;
    for (int32_t index = 0; index < kPages; ++index) {
        if (document.GetPageRepository().Find(index)->GetRasterPixelCount() > 0)
            ++withRaster;
    }
    EXPECT_LE(manager.GetRasterTotal(), manager.GetRasterBudget());
    EXPECT_LE(withRaster, PageManager::kRasterBudget / (816 * 1056));
    EXPECT_GT(withRaster, 1);
    ASSERT_GT(afterFirst, 0);
    if (kOwnAllocator)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory: only the pages are counted";
    // Measured before memory was given back: 4.4 times the memory after the first pages; after,
    // 1.2.
    EXPECT_LE(static_cast<double>(afterAll), 1.5 * static_cast<double>(afterFirst))
        << "after the first pages " << afterFirst / 1048576 << " MiB, after " << kPages << " "
        << afterAll / 1048576 << " MiB";
}

}  // namespace
