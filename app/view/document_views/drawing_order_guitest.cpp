// Move Front and Move Back on the images of a page with a background artifact (and on a second
// page a header artifact too, on a third a marked-content group of two), each image drawn by its
// own Do as pdfimages lists them; and on the pictures of a header made from reportlab's pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/model/pdf_document.h"
#include "app/document/model/retain_test_support.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/transform/image_transformer.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;

fs::path DrawingOrderPages() {
    const fs::path pdf = ViewTesting::FixtureFolder() / "drawing-order.pdf";
    if (!fs::exists(pdf)) {
        const CodecInterop::ToolResult made = CodecInterop::RunTool(
            ViewTesting::FixtureFolder(),
            {"/usr/bin/python3",
             std::string(VORLA_FIXTURES_DIR) + "/../view/drawing_order_pages.py", pdf.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }
    return pdf;
}

// The top-level element at the index as a graphics element.
Core::GraphicsObject* ElementAt(Core::Page& page, size_t index) {
    return dynamic_cast<Core::GraphicsObject*>(page.GetContent().GetChild(index));
}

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
    const size_t steps = document.GetUndoHistory().GetCount();
    view.BringImageToFront();
    EXPECT_EQ(page->GetContent().GetChild(4), last);
    EXPECT_EQ(document.GetUndoHistory().GetCount(), steps);
}

// Page 3: background, a group of two images, image. A picture in the group passes its
// neighbour in the group first, then leaves the group; undone, it is back in its place there.
TEST(DrawingOrder, APictureInAMarkedContentGroupMovesOutOfItAndBack) {
    ViewTesting::ViewWindow window(DrawingOrderPages());
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    PDFDocument& document = window.Document();
    Core::Page* page = document.GetPageRepository().GetLoadedPage(2);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetContent().size(), 3u);
    auto* group = dynamic_cast<Core::PageElementSequence*>(page->GetContent().GetChild(1));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->size(), 2u);
    auto* inFirst = dynamic_cast<Core::GraphicsObject*>(group->GetChild(0));
    auto* inSecond = dynamic_cast<Core::GraphicsObject*>(group->GetChild(1));
    Core::GraphicsObject* last = ElementAt(*page, 2);
    ASSERT_NE(inFirst, nullptr);
    ASSERT_NE(inSecond, nullptr);
    ASSERT_NE(last, nullptr);
    struct Case {
        Core::GraphicsObject* image;
        bool front;
        bool back;
    };
    for (const Case& c :
         {Case{inFirst, true, false}, Case{inSecond, true, true}, Case{last, false, true}}) {
        Select(window, 2, *c.image);
        EXPECT_EQ(view.CanMoveImage(true), c.front) << (c.image == inFirst ? 0 : 1);
        EXPECT_EQ(view.CanMoveImage(false), c.back) << (c.image == inFirst ? 0 : 1);
    }

    Select(window, 2, *inFirst);
    view.BringImageToFront();
    EXPECT_EQ(page->GetContent().GetChild(page->GetContent().size() - 1), inFirst);
    EXPECT_FALSE(group->Contains(inFirst));
    EXPECT_TRUE(document.IsModified());
    document.Undo();
    ASSERT_EQ(group->size(), 2u);
    EXPECT_EQ(group->GetChild(0), inFirst);

    Select(window, 2, *inSecond);
    view.SendImageToBack();
    // Out of the group, just above the background.
    EXPECT_EQ(page->GetContent().GetChild(1), inSecond);
    EXPECT_EQ(group->size(), 1u);
    document.Undo();
    ASSERT_EQ(group->size(), 2u);
    EXPECT_EQ(group->GetChild(1), inSecond);
}

// Reportlab's logo and stamp on both pages, retained as one header: each picture moves within
// the header, as one step the manager records for every page, and not past its ends.
TEST(DrawingOrder, AHeadersPicturesMoveWithinTheHeader) {
    ViewTesting::ViewWindow window(RetainTesting::MakeDocument("order-header", 2, "all", "1, 2"));
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    PDFDocument& document = window.Document();
    const std::vector<Core::PageElement*> pictures = RetainTesting::ImagesOf(document, 0);
    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_TRUE(document.RetainAsHeader(0, pictures, {}));
    const std::vector<Core::Colontitle*> headers =
        document.GetColontitleManager()->GetColontitles();
    ASSERT_EQ(headers.size(), 1u);
    Core::Colontitle& header = *headers.front();
    ASSERT_EQ(header.GetElementCount(), 2u);
    auto* logo = dynamic_cast<Core::GraphicsObject*>(header.GetElements()[0]);
    auto* stamp = dynamic_cast<Core::GraphicsObject*>(header.GetElements()[1]);
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(stamp, nullptr);

    Select(window, 0, *logo);
    EXPECT_TRUE(view.CanMoveImage(true));
    EXPECT_FALSE(view.CanMoveImage(false));
    Select(window, 1, *stamp);
    EXPECT_FALSE(view.CanMoveImage(true));
    EXPECT_TRUE(view.CanMoveImage(false));

    const size_t steps = document.GetUndoHistory().GetCount();
    Select(window, 0, *logo);
    view.BringImageToFront();
    EXPECT_EQ(header.GetElements(), (std::vector<Core::PageElement*>{stamp, logo}));
    EXPECT_EQ(document.GetUndoHistory().GetCount(), steps + 1);
    EXPECT_TRUE(document.IsModified());
    document.Undo();
    EXPECT_EQ(header.GetElements(), (std::vector<Core::PageElement*>{logo, stamp}));
}

}  // namespace
