// Move Front and Move Back on the images of a page with a background artifact (and on a second
// page a header artifact too), each image drawn by its own Do as pdfimages lists them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/pdf_document.h"
#include "app/transform/image_transformer.h"
#include "app/view/document_view.h"
#include "app/view/view_test_support.h"
#include "app/view/view_window_test_support.h"
#include "elements/graphics_object.h"
#include "elements/page_element_sequence.h"
#include "pdf_document/document.h"
#include "pdf_document/page.h"
#include "tests/codecs/tool_runner.h"

namespace {

namespace fs = std::filesystem;

// Checks how far images can move in a page's drawing order, in a real window over a two-page PDF
// that a Python script makes once and both tests share. A test opens the file, waits for a frame,
// fetches elements by their index in the page content and selects an image by giving the view an
// active transformer. The view's move queries and commands then act on that selection, and the
// results are read back from the page content and the undo history.
fs::path DrawingOrderPages() {
    const fs::path pdf = ViewTesting::FixtureFolder() / "drawing-order.pdf";
    if (!fs::exists(pdf)) {
        const CodecInterop::ToolResult made = CodecInterop::RunTool(
            ViewTesting::FixtureFolder(),
            {"/usr/bin/python3",
             std::string(VORLA_FIXTURES_DIR) + "/../view/drawing_order_pages.py", pdf.string()});
        // A gtest ASSERT needs a function returning void, so a failed script is only recorded here
        // and the path is still returned.
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }
    return pdf;
}

// The top-level element at the index as a graphics element.
Core::GraphicsObject* ElementAt(Core::Page& page, size_t index) {
    // Gives null when the child is not a graphics element, so callers assert the result before
    // they use it.
    return dynamic_cast<Core::GraphicsObject*>(page.GetContent().GetChild(index));
}

// The view takes ownership of the transformer, which replaces the one set before.
void Select(ViewTesting::ViewWindow& window, int32_t pageIndex, Core::GraphicsObject& image) {
    auto frame = std::make_unique<ImageTransformer>(window.Document(), pageIndex, image, true);
    frame->SetActive(true);
    window.View().SetActiveTransformer(std::move(frame));
}

TEST(DrawingOrder, MoveFrontAndBackStopAtTheTopAndAboveBackgroundsAndHeaders) {
    ViewTesting::ViewWindow window(DrawingOrderPages());
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    Core::Document& document = window.Document();
    struct Case {
        int32_t page;
        // Counts all top-level elements from 0, text and artifacts included: on page 1 the images
        // are at 1, 2 and 4.
        size_t index;
        bool front;
        bool back;
    };
    // Page 1: background, image, image, text, image. Page 2: background, header, image, image.
    const Case cases[] = {
        {0, 1, true, false}, {0, 2, true, true},  {0, 4, false, true},
        {1, 2, true, false}, {1, 3, false, true},
    };
    for (const Case& c : cases) {
        Core::Page* page = document.GetPageRepository().GetLoadedPage(c.page);
        ASSERT_NE(page, nullptr);
        Core::GraphicsObject* image = ElementAt(*page, c.index);
        ASSERT_NE(image, nullptr) << c.page << "/" << c.index;
        Select(window, c.page, *image);
        // True asks about the front, false about the back. Image 2 on page index 1 has only the
        // background and header below it, so it can go forward but not back.
        EXPECT_EQ(view.CanMoveImage(true), c.front) << c.page << "/" << c.index;
        EXPECT_EQ(view.CanMoveImage(false), c.back) << c.page << "/" << c.index;
    }
    // Nothing selected: neither.
    view.SetActiveTransformer(nullptr);
    EXPECT_FALSE(view.CanMoveImage(true));
    EXPECT_FALSE(view.CanMoveImage(false));
}

TEST(DrawingOrder, EachMoveIsOneUndoableStep) {
    ViewTesting::ViewWindow window(DrawingOrderPages());
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    PDFDocument& document = window.Document();
    Core::Page* page = document.GetPageRepository().GetLoadedPage(0);
    ASSERT_NE(page, nullptr);
    Core::GraphicsObject* first = ElementAt(*page, 1);
    Core::GraphicsObject* last = ElementAt(*page, 4);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);

    Select(window, 0, *first);
    view.BringImageToFront();
    // The image went from 1 to 4, past the text as well, and a single Undo must bring it back to
    // 1.
    EXPECT_EQ(page->GetContent().GetChild(4), first);
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(view.CanMoveImage(true));
    document.Undo();
    EXPECT_EQ(page->GetContent().GetChild(1), first);

    Select(window, 0, *last);
    view.SendImageToBack();
    // Just above the background.
    EXPECT_EQ(page->GetContent().GetChild(1), last);
    EXPECT_EQ(page->GetContent().GetChild(2), first);
    document.Undo();
    EXPECT_EQ(page->GetContent().GetChild(4), last);
    // A disabled move changes nothing and records nothing.
    Select(window, 0, *last);
    // Taken after the undos and compared with itself later, so it does not matter whether undone
    // steps are counted.
    const size_t steps = document.GetUndoHistory().GetCount();
    view.BringImageToFront();
    EXPECT_EQ(page->GetContent().GetChild(4), last);
    EXPECT_EQ(document.GetUndoHistory().GetCount(), steps);
}

}  // namespace
