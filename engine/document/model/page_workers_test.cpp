#include "engine/document/model/page_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "tests/support/polling.h"

namespace Core {
namespace {

using Testing::TwoPageObjects;

// Waits (without limit in a passing run) for the condition, giving up after ten
// seconds so a fault shows as a failure rather than a hang.
template <class F>
bool Eventually(F&& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A page over another page's object whose content is a red square at the top
// left of the page; it can be told to fail while drawing.
class PaintedPage : public Page {
public:
    PaintedPage(PdfPage* pdfPage, Document* document) : Page(pdfPage, document) {}
    ~PaintedPage() override = default;

    std::atomic<bool> failing{false};
    std::atomic<int> draws{0};
    // While held, a drawing waits inside the content until the page is let go.
    void Hold() {
        std::lock_guard lock(holdMutex_);
        held_ = true;
    }
    void LetGo() {
        {
            std::lock_guard lock(holdMutex_);
            held_ = false;
        }
        holdChanged_.notify_all();
    }
    std::atomic<bool> drawing{false};

protected:
    void DrawContent(DrawContext& context, const CancelFlag&) override {
        ++draws;
        drawing = true;
        {
            std::unique_lock lock(holdMutex_);
            holdChanged_.wait(lock, [this] { return !held_; });
        }
        if (failing.load()) {
            throw std::runtime_error("cannot draw");
        }
        const Math::Rectangle box = GetCropBox();
        const float top = std::max(box.top, box.bottom);
        context.surface->FillRectangle(Math::Rectangle(box.left, top - 10, box.left + 10, top),
                                       context.surface->CreateBrush(0xFFFF0000u), Math::Matrix());
    }

private:
    std::mutex holdMutex_;
    std::condition_variable holdChanged_;
    bool held_ = false;
};

class PageWorkersTest : public Testing::DocumentTest {
protected:
    // A document of `count` pages of 100 x 100.
    std::unique_ptr<Testing::TestDocument> Pages(int count) {
        auto objects = TwoPageObjects();
        std::string kids;
        for (int i = 0; i < count; ++i) {
            const uint32_t number = 30 + static_cast<uint32_t>(i);
            objects[number] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>";
            kids += std::to_string(number) + " 0 R ";
        }
        objects.erase(3);
        objects.erase(4);
        objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
        return Open(objects);
    }

    Graphics::CairoImage image_{64, 64, Graphics::kImageFormatArgb32};
    Graphics::CairoSurface screen_{image_};
};

TEST_F(PageWorkersTest, GetPageQueuesAnUnloadedPageOnceAndTheLoaderLoadsIt) {
    auto document = Pages(1);
    Page* page = document->GetPageRepository().Find(0);
    page->Unload(true);
    // While the file is held the loader cannot get on with the page.
    document->GetFileLock().Enter();
    EXPECT_EQ(document->GetPage(0), page);
    EXPECT_EQ(page->GetLoadState(), Page::LoadQueued);
    EXPECT_TRUE(document->GetPageLoader().IsServing());
    document->GetPage(0);
    EXPECT_LE(document->GetPageLoader().GetQueueSize(), 1u);
    document->GetFileLock().Leave();
    EXPECT_TRUE(Eventually([&] { return page->IsLoaded(); }));
    EXPECT_TRUE(Eventually([&] { return !document->GetPageLoader().IsServing(); }));
    EXPECT_EQ(document->GetFile().GetAccessCount(), 0);
}

TEST_F(PageWorkersTest, PagesQueuedWhileTheLoaderIsBusyLoadNewestFirst) {
    auto document = Pages(4);
    auto manager = std::make_unique<Testing::LoadRecorder>(*document, -1, 0);
    Testing::LoadRecorder& recorder = *manager;
    document->SetColontitleManager(std::move(manager));
    for (int i = 0; i < 4; ++i) {
        document->GetPageRepository().Find(i)->Unload(true);
    }
    document->GetPage(0);
    // The loader is busy with page 0; 1, 2 and 3 queue behind it.
    recorder.WaitUntilHeld();
    document->GetPage(1);
    document->GetPage(2);
    document->GetPage(3);
    EXPECT_EQ(document->GetPageLoader().GetQueueSize(), 3u);
    recorder.Release();
    ASSERT_TRUE(Eventually([&] { return recorder.Order().size() == 4; }));
    EXPECT_EQ(recorder.Order(), (std::vector<int32_t>{0, 3, 2, 1}));
}

TEST_F(PageWorkersTest, WhileTheFileIsHeldQueuedPagesWaitUntouched) {
    // A save holds the file's gate: the loader does not take a page off its queue meanwhile,
    // and loads the pages, newest first, once the gate is free.
    auto document = Pages(3);
    auto manager = std::make_unique<Testing::LoadRecorder>(*document, -1);
    Testing::LoadRecorder& recorder = *manager;
    document->SetColontitleManager(std::move(manager));
    for (int i = 0; i < 3; ++i) {
        document->GetPageRepository().Find(i)->Unload(true);
    }
    document->GetFileLock().Enter();
    document->GetPage(0);
    document->GetPage(1);
    document->GetPage(2);
    ASSERT_TRUE(Polling::Quiet());
    EXPECT_EQ(document->GetPageLoader().GetQueueSize(), 3u);
    EXPECT_TRUE(recorder.Order().empty());
    // The holder loads pages itself while it holds the file.
    EXPECT_EQ(document->GetPageRepository().GetLoadedPage(1),
              document->GetPageRepository().Find(1));
    EXPECT_EQ(document->GetPageLoader().GetQueueSize(), 2u);
    document->GetFileLock().Leave();
    ASSERT_TRUE(Eventually([&] { return recorder.Order().size() == 3; }));
    EXPECT_EQ(recorder.Order(), (std::vector<int32_t>{1, 2, 0}));
}

TEST_F(PageWorkersTest, ALoadOnTheCallingThreadTakesThePageOffTheQueue) {
    auto document = Pages(2);
    auto manager = std::make_unique<Testing::LoadRecorder>(*document, -1, 0);
    Testing::LoadRecorder& recorder = *manager;
    document->SetColontitleManager(std::move(manager));
    Page* first = document->GetPageRepository().Find(0);
    Page* second = document->GetPageRepository().Find(1);
    first->Unload(true);
    second->Unload(true);
    document->GetPage(0);
    recorder.WaitUntilHeld();
    document->GetPage(1);
    EXPECT_TRUE(document->GetPageLoader().IsQueued(second));
    EXPECT_EQ(document->GetPageRepository().GetLoadedPage(1), second);
    EXPECT_TRUE(second->IsLoaded());
    EXPECT_FALSE(document->GetPageLoader().IsQueued(second));
    recorder.Release();
    EXPECT_TRUE(Eventually([&] { return first->IsLoaded(); }));
}

TEST_F(PageWorkersTest, AFailedLoadOnTheLoaderLeavesThePageUnloadedAndTheLoaderServing) {
    auto document = Pages(3);
    auto manager = std::make_unique<Testing::LoadRecorder>(*document, 1);
    Testing::LoadRecorder& recorder = *manager;
    document->SetColontitleManager(std::move(manager));
    for (int i = 0; i < 3; ++i) {
        document->GetPageRepository().Find(i)->Unload(true);
    }
    document->GetFileLock().Enter();
    document->GetPage(0);
    document->GetPage(1);
    document->GetPage(2);
    document->GetFileLock().Leave();
    ASSERT_TRUE(Eventually([&] { return recorder.Order().size() == 3; }));
    ASSERT_TRUE(Eventually([&] { return !document->GetPageLoader().IsServing(); }));
    Page* failed = document->GetPageRepository().Find(1);
    EXPECT_EQ(failed->GetLoadState(), Page::NotLoaded);
    EXPECT_TRUE(document->GetPageRepository().Find(0)->IsLoaded());
    EXPECT_TRUE(document->GetPageRepository().Find(2)->IsLoaded());
    // Neither the file access nor the page's load lock was left held: the page
    // loads again.
    EXPECT_EQ(document->GetFile().GetAccessCount(), 0);
    EXPECT_THROW(failed->Load(), std::runtime_error);
    EXPECT_EQ(failed->GetLoadState(), Page::NotLoaded);
}

TEST_F(PageWorkersTest, TheRendererDrawsLoadedPagesAndWaitsForTheOthers) {
    auto document = Pages(2);
    PdfPage* object = document->GetPageRepository().Find(0)->GetPdfPage();
    PaintedPage waiting(object, document.get());
    PaintedPage ready(object, document.get());
    ready.Load();
    const Math::Rectangle visible(0, 0, 64, 64);
    int rendered = 0;
    std::mutex renderedMutex;
    auto connection = document->GetPageRenderer().ConnectRendered([&] {
        std::lock_guard lock(renderedMutex);
        ++rendered;
    });
    waiting.RequestRender(screen_, 100, 0, visible);
    ready.RequestRender(screen_, 100, 0, visible);
    EXPECT_TRUE(Eventually([&] { return ready.GetRenderState() == Page::RenderDone; }));
    // The unloaded page stays queued, undrawn, while the renderer waits for its
    // load.
    ASSERT_TRUE(Polling::Quiet());
    EXPECT_EQ(waiting.GetRenderState(), Page::RenderQueued);
    EXPECT_EQ(waiting.draws.load(), 0);
    EXPECT_TRUE(document->GetPageRenderer().IsQueued(&waiting));
    waiting.Load();
    EXPECT_TRUE(Eventually([&] { return waiting.GetRenderState() == Page::RenderDone; }));
    EXPECT_TRUE(Eventually([&] { return !document->GetPageRenderer().IsServing(); }));
    std::lock_guard lock(renderedMutex);
    EXPECT_EQ(rendered, 2);
    EXPECT_EQ(document->GetFile().GetAccessCount(), 0);
}

TEST_F(PageWorkersTest, ARenderRequestSaysWhetherItQueuedARaster) {
    auto document = Pages(1);
    PdfPage* object = document->GetPageRepository().Find(0)->GetPdfPage();
    PaintedPage page(object, document.get());
    const Math::Rectangle visible(0, 0, 64, 64);
    // Unloaded, the page stays on the renderer's queue.
    EXPECT_TRUE(page.RequestRender(screen_, 100, 0, visible));
    EXPECT_TRUE(document->GetPageRenderer().IsQueued(&page));
    // The same view again: the raster asked for covers it.
    EXPECT_FALSE(page.RequestRender(screen_, 100, 0, visible));
    EXPECT_TRUE(page.RequestRender(screen_, 50, 0, visible));
    EXPECT_TRUE(document->GetPageRenderer().IsQueued(&page));
    PaintedPage alone(object, nullptr);
    EXPECT_FALSE(alone.RequestRender(screen_, 100, 0, visible));
    EXPECT_EQ(alone.GetRenderState(), Page::RenderPending);
    EXPECT_FALSE(document->GetPageRenderer().IsQueued(&alone));
}

TEST_F(PageWorkersTest, AFailedDrawingOnTheRendererLeavesThePagePendingAndTheRendererServing) {
    auto document = Pages(1);
    PdfPage* object = document->GetPageRepository().Find(0)->GetPdfPage();
    PaintedPage broken(object, document.get());
    PaintedPage good(object, document.get());
    broken.Load();
    good.Load();
    broken.failing = true;
    const Math::Rectangle visible(0, 0, 64, 64);
    good.RequestRender(screen_, 100, 0, visible);
    broken.RequestRender(screen_, 100, 0, visible);
    ASSERT_TRUE(Eventually([&] { return good.GetRenderState() == Page::RenderDone; }));
    ASSERT_TRUE(Eventually([&] { return !document->GetPageRenderer().IsServing(); }));
    EXPECT_EQ(broken.GetRenderState(), Page::RenderPending);
    EXPECT_EQ(document->GetFile().GetAccessCount(), 0);
    // The raster lock was released: the page draws once it can.
    broken.failing = false;
    broken.RenderRaster(nullptr);
    EXPECT_EQ(broken.GetRenderState(), Page::RenderDone);
}

// The pixel at (x, y) of the page's raster as a view's paint copies it, the page at the origin.
uint32_t PaintedPixel(Page& page, int x, int y) {
    Graphics::CairoImage image(64, 64, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface target(image);
    target.Clear(0xFF0000FFu);
    page.Draw(target, 100, 0, Math::Rectangle(0, 0, 64, 64), {0, 0});
    const Graphics::LockedBits bits = image.LockBits(false);
    uint32_t pixel = 0;
    std::memcpy(&pixel, bits.second + static_cast<size_t>(bits.first) * y + 4 * x, 4);
    image.UnlockBits();
    return pixel;
}

TEST_F(PageWorkersTest, RenderNowDrawsARasterStillQueuedItselfAndWaitsForOneBeingDrawn) {
    auto document = Pages(1);
    PdfPage* object = document->GetPageRepository().Find(0)->GetPdfPage();
    PaintedPage busy(object, document.get());
    PaintedPage queued(object, document.get());
    busy.Load();
    queued.Load();
    const Math::Rectangle visible(0, 0, 64, 64);
    // The renderer is kept drawing one page: the other waits in its queue, prepared for the
    // view.
    busy.Hold();
    struct LetGoAtEnd {
        PaintedPage& page;
        ~LetGoAtEnd() { page.LetGo(); }
    } letGo{busy};
    busy.RequestRender(screen_, 100, 0, visible);
    ASSERT_TRUE(Eventually([&] { return busy.drawing.load(); }));
    queued.RequestRender(screen_, 100, 0, visible);
    ASSERT_EQ(queued.GetRenderState(), Page::RenderQueued);
    queued.RenderNow(screen_, 100, 0, visible);
    EXPECT_EQ(queued.GetRenderState(), Page::RenderDone);
    EXPECT_FALSE(document->GetPageRenderer().IsQueued(&queued));
    // The square covers the first 10 units (13.3 pixels) from the top-left corner.
    EXPECT_EQ(PaintedPixel(queued, 2, 2), 0xFFFF0000u);
    EXPECT_EQ(PaintedPixel(queued, 30, 30), 0xFFFFFFFFu);

    // The one the renderer is drawing: RenderNow returns once that drawing is done, and does
    // not draw it again.
    std::atomic<bool> returned{false};
    Polling::TracedThread painter([&] {
        busy.RenderNow(screen_, 100, 0, visible);
        returned = true;
    });
    ASSERT_TRUE(painter.Blocks());
    EXPECT_FALSE(returned.load());
    busy.LetGo();
    painter.Join();
    EXPECT_EQ(busy.GetRenderState(), Page::RenderDone);
    EXPECT_EQ(busy.draws.load(), 1);
    EXPECT_EQ(PaintedPixel(busy, 2, 2), 0xFFFF0000u);
    ASSERT_TRUE(Eventually([&] { return !document->GetPageRenderer().IsServing(); }));
    EXPECT_EQ(queued.draws.load(), 1);
    EXPECT_EQ(document->GetFile().GetAccessCount(), 0);
}

TEST_F(PageWorkersTest, RemoveAndStopLeaveTheQueueEmpty) {
    auto document = Pages(2);
    auto manager = std::make_unique<Testing::LoadRecorder>(*document, -1, 0);
    Testing::LoadRecorder& recorder = *manager;
    document->SetColontitleManager(std::move(manager));
    Page* first = document->GetPageRepository().Find(0);
    Page* second = document->GetPageRepository().Find(1);
    first->Unload(true);
    second->Unload(true);
    document->GetPage(0);
    recorder.WaitUntilHeld();
    document->GetPage(1);
    document->GetPageLoader().Remove(second);
    EXPECT_EQ(second->GetLoadState(), Page::NotLoaded);
    // Removing a page that is not queued changes nothing.
    document->GetPageLoader().Remove(second);
    document->GetPage(1);
    // Stopped while the loader is still busy with page 0, so that page 1 is surely
    // still queued.
    std::thread stopper([&] { document->StopPageWorkers(); });
    ASSERT_TRUE(Eventually([&] { return document->GetPageLoader().GetQueueSize() == 0; }));
    recorder.Release();
    stopper.join();
    EXPECT_EQ(document->GetPageLoader().GetQueueSize(), 0u);
    EXPECT_FALSE(document->GetPageLoader().IsServing());
    // The page in progress finished; the one still queued keeps its state.
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_EQ(second->GetLoadState(), Page::LoadQueued);
    // A new request starts a new thread.
    second->Unload(true);
    document->GetPage(1);
    EXPECT_TRUE(Eventually([&] { return second->IsLoaded(); }));
}

TEST_F(PageWorkersTest, AnEditUnderTheContentLockNeverMeetsALoadOnTheLoader) {
    // The page's Contents and Resources are swapped, and the stream the load
    // parses is read, while the loader loads the page; whichever comes first, the
    // page shows one whole version.
    auto objects = TwoPageObjects();
    objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[3] =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 5 0 R "
        "/Resources 6 0 R >>";
    objects[5] = Testing::PdfBuilder::Stream("", "BT /F1 12 Tf (one) Tj ET 0 0 9 9 re f");
    objects[6] = "<< /Font << /F1 7 0 R >> >>";
    objects[7] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    objects[8] = Testing::PdfBuilder::Stream("", "0 0 9 9 re f 20 20 9 9 re f 40 40 9 9 re f");
    auto document = Open(objects);
    Page* page = document->GetPageRepository().Find(0);
    PdfPage& leaf = *page->GetPdfPage();
    PDFFile& file = document->GetFile();
    for (int round = 0; round < 100; ++round) {
        page->Unload(false);
        ASSERT_EQ(document->GetPage(0), page);
        const uint32_t number = round % 2 == 0 ? 8 : 5;
        {
            std::lock_guard content(page->GetContentLock());
            leaf.SetContents(std::make_unique<PDFObjectReference>(number, 0));
            const PDFObjectReference resources(6, 0);
            leaf.SetResources(std::make_unique<CPDF_Dictionary>(&resources, 49, "Resources"));
            auto* stream =
                static_cast<PDFObjectStream*>(file.LoadObjByRef(PDFObjectReference(number, 0)));
            EXPECT_FALSE(stream->GetDecodedData(file).empty());
        }
        page->Load();
        std::lock_guard content(page->GetContentLock());
        const size_t elements = page->GetContent().size();
        EXPECT_TRUE(elements == 2 || elements == 3) << elements;
    }
}

TEST_F(PageWorkersTest, PagesSharingAContentStreamLoadOnTheLoaderAndTheCallingThreadAtOnce) {
    // Both pages name one compressed stream: each load decodes it, copies it and releases it,
    // while the other may be doing the same on the other thread.
    auto objects = TwoPageObjects();
    std::string content;
    for (int i = 0; i < 200; ++i) {
        content += std::to_string(i) + " 0 0 " + std::to_string(i) + " 9 9 re f\n";
    }
    objects[3] = "<< /Type /Page /Parent 2 0 R /Contents [5 0 R] >>";
    objects[4] = "<< /Type /Page /Parent 2 0 R /Contents [5 0 R] >>";
    objects[5] =
        Testing::PdfBuilder::Stream("/Filter /FlateDecode", Testing::PdfBuilder::Deflate(content));
    auto document = Open(objects);
    Page* first = document->GetPageRepository().Find(0);
    Page* second = document->GetPageRepository().Find(1);
    for (int round = 0; round < 200; ++round) {
        first->Unload(true);
        second->Unload(true);
        document->GetPage(0);
        second->Load();
        ASSERT_TRUE(Eventually([&] { return first->IsLoaded(); }));
        for (Page* page : {first, second}) {
            std::lock_guard lock(page->GetContentLock());
            ASSERT_EQ(page->GetContent().size(), 200u) << round;
        }
    }
}

}  // namespace
}  // namespace Core
