/*
 * Checks the three ways of drawing a page of a two-page document: onto a surface, into a cairo
 * context and by copying cached pixels. The tests cover refused indexes, a draw that overtakes the
 * background loader, and a pixel copy that leaves an unloaded page unloaded. An in-memory cairo
 * image takes the place of a window.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"

namespace Core {
namespace {

using Testing::TwoPageObjects;

class DocumentDrawingTest : public Testing::DocumentTest {
protected:
    // Must stay declared before the surface, which is built over it: members are initialized in
    // declaration order.
    Graphics::CairoImage image_{50, 50, Graphics::kImageFormatArgb32};
    Graphics::CairoSurface surface_{image_};
};

TEST_F(DocumentDrawingTest, AnIndexOutOfRangeIsARenderingError) {
    auto document = Open(TwoPageObjects());
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    cairo_t* window = cairo_create(target);
    // 2 is the first index past the two pages and -1 the last one before them.
    struct Case {
        int32_t index;
        const char* function;
    } cases[] = {{2, "Core::Document::Draw"}, {-1, "Core::Document::Draw"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Gives the exception's code, or 0 when nothing was thrown; an exception of another type
        // escapes and fails the test.
        const auto code = [](auto&& call) {
            try {
                call();
            } catch (const CRendering_Exception& e) {
                EXPECT_NE(std::string(e.what()).find("Document"), std::string::npos);
                return e.GetCode();
            }
            return 0;
        };
        EXPECT_EQ(code([&] { document->Draw(c.index, surface_, 100, 0, Math::Matrix()); }), 76);
        EXPECT_EQ(code([&] { document->Draw(c.index, window, 100, 0, Math::Point{0, 0}); }), 76);
        EXPECT_EQ(code([&] {
                      document->PagePixelCopy(c.index, surface_, 100, 0,
                                              Math::Rectangle(0, 0, 10, 10), Math::Point{0, 0});
                  }),
                  76);
    }
    cairo_destroy(window);
    cairo_surface_destroy(target);
}

TEST_F(DocumentDrawingTest, DrawingLoadsAQueuedPageAtOnceAndReleasesTheFile) {
    auto document = Open(TwoPageObjects());
    auto manager = std::make_unique<Testing::LoadRecorder>(*document, -1, 0);
    // The document takes ownership of the manager below, so this reference is good only while the
    // document keeps it.
    Testing::LoadRecorder& recorder = *manager;
    document->SetColontitleManager(std::move(manager));
    Page* first = document->GetPageRepository().Find(0);
    Page* second = document->GetPageRepository().Find(1);
    first->Unload(true);
    second->Unload(true);
    // The loader is held up with the first page; the second waits in its queue.
    document->GetPage(0);
    // Without this wait the loader might not be busy yet and could take the second page before the
    // draw does.
    recorder.WaitUntilHeld();
    document->GetPage(1);
    ASSERT_EQ(second->GetLoadState(), Page::LoadQueued);
    // The loader is still held here, so the page can only have been loaded by the drawing call
    // itself.
    EXPECT_TRUE(document->Draw(1, surface_, 100, 0, Math::Matrix()));
    EXPECT_TRUE(second->IsLoaded());
    EXPECT_FALSE(document->GetPageLoader().IsQueued(second));
    // Has to come before the workers are stopped, since stopping waits for the page in progress.
    recorder.Release();
    document->StopPageWorkers();
    // Counted once the workers have stopped, so that an access left over could not be one of
    // theirs.
    EXPECT_EQ(document->GetFile().GetAccessCount(), 0);
}

TEST_F(DocumentDrawingTest, TheWindowFormAnswersFalseAndPixelCopyNeverLoads) {
    auto document = Open(TwoPageObjects());
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    cairo_t* window = cairo_create(target);
    EXPECT_FALSE(document->Draw(0, window, 100, 0, Math::Point{0, 0}));
    // The answer is false even for a drawn page, so the loaded state is what shows that the call
    // did its work.
    EXPECT_TRUE(document->GetPageRepository().Find(0)->IsLoaded());
    cairo_destroy(window);
    cairo_surface_destroy(target);

    Page* second = document->GetPageRepository().Find(1);
    second->Unload(true);
    EXPECT_EQ(document->PagePixelCopy(1, surface_, 100, 0, Math::Rectangle(0, 0, 10, 10),
                                      Math::Point{0, 0}),
              1);
    EXPECT_EQ(second->GetLoadState(), Page::NotLoaded);
}

}  // namespace
}  // namespace Core
