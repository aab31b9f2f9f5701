// The controller's signatures view: made once, kept, and pointing back to its controller.
#include "app/document/controller/document_controller.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>
#include <vector>

#include "app/document/controller/pane_views.h"
#include "app/document/controller/signatures_view.h"
#include "app/document/model/pdf_document.h"

namespace {

// The repeated request has to return the same pointer and leave the count at 1, so a view is added
// only when it is first made.
TEST(DocumentController, SignaturesViewIsMadeOnceAndKnowsItsController) {
    PDFDocument document;
    auto controller = std::make_shared<DocumentController>(&document);
    EXPECT_EQ(controller->GetPaneViewCount(), 0u);
    auto view = controller->GetSignaturesView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(controller->GetSignaturesView(), view);
    EXPECT_EQ(controller->GetPaneViewCount(), 1u);
    EXPECT_EQ(view->GetController(), controller);
    EXPECT_EQ(controller->GetSharedThis(), controller);
    // Without a toolkit there is no main window to remember.
    EXPECT_EQ(controller->GetMainWindow(), nullptr);
    // The view does not keep its controller alive.
    std::weak_ptr<DocumentController> weak = controller;
    // The test still holds the view here. The controller dies all the same, and the view then
    // answers null instead of a dangling pointer.
    controller.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(view->GetController(), nullptr);
}

TEST(DocumentController, EachKindOfPaneViewIsOneObjectPerDocument) {
    PDFDocument firstDocument;
    PDFDocument secondDocument;
    auto first = std::make_shared<DocumentController>(&firstDocument);
    auto second = std::make_shared<DocumentController>(&secondDocument);
    const auto links = first->GetLinksView();
    EXPECT_EQ(first->GetLinksView(), links);
    EXPECT_EQ(first->GetPaneViewCount(), 1u);
    const auto comments = first->GetCommentsListView();
    EXPECT_EQ(first->GetCommentsListView(), comments);
    // The two views have different types, so their addresses are compared as plain pointers. This
    // rules out one object serving both kinds.
    EXPECT_NE(static_cast<void*>(comments.get()), static_cast<void*>(links.get()));
    EXPECT_EQ(first->GetPaneViewCount(), 2u);
    // Another document has views of its own.
    EXPECT_NE(second->GetLinksView(), links);
    EXPECT_NE(second->GetCommentsListView(), comments);
    EXPECT_EQ(second->GetPaneViewCount(), 2u);
}

// The first request creates the view, so threads arriving together could each make one. Twenty
// rounds with a fresh document give the race many chances to show.
TEST(DocumentController, ThreadsRacingTheFirstRequestMakeOneView) {
    for (int round = 0; round < 20; ++round) {
        PDFDocument document;
        auto controller = std::make_shared<DocumentController>(&document);
        constexpr int kThreads = 8;
        // Holds each thread until all eight have arrived, so that the requests start as close
        // together as possible.
        std::barrier start(kThreads);
        std::vector<std::shared_ptr<LinksView>> got(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                // The vector has its full size before the threads start and each writes only its
                // own element, so the results need no lock. They are read after the joins.
                got[static_cast<size_t>(i)] = controller->GetLinksView();
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (const auto& view : got)
            EXPECT_EQ(view, got.front());
        EXPECT_EQ(controller->GetPaneViewCount(), 1u);
        // The document's set is counted as well: a second view that was made and then thrown away
        // must not have stayed there.
        EXPECT_EQ(document.GetPaneViewCount(), 1u);
    }
}

// The views belong to the document and not to the controller. They outlive the first controller, a
// second one receives the same objects, and they end with the document. The test holds them weakly
// so as not to extend their life.
TEST(DocumentController, TheDocumentKeepsItsPaneViewsForItsLife) {
    std::weak_ptr<LinksView> links;
    std::weak_ptr<CommentsListView> comments;
    {
        PDFDocument document;
        {
            auto controller = std::make_shared<DocumentController>(&document);
            links = controller->GetLinksView();
            comments = controller->GetCommentsListView();
            // The set holds each through its document-view side.
            const auto views = document.GetPaneViews();
            EXPECT_EQ(views.size(), 2u);
            // The set is keyed by the base type, so the pointer is converted before the lookup.
            EXPECT_EQ(views.count(std::static_pointer_cast<BaseDocumentView>(links.lock())), 1u);
        }
        // The views outlive a controller that went first, and answer without it.
        ASSERT_FALSE(links.expired());
        EXPECT_EQ(links.lock()->GetController(), nullptr);
        // A later controller of the document gets the same views.
        auto again = std::make_shared<DocumentController>(&document);
        EXPECT_EQ(again->GetLinksView(), links.lock());
        EXPECT_EQ(document.GetPaneViewCount(), 2u);
    }
    // The document's end releases them.
    EXPECT_TRUE(links.expired());
    EXPECT_TRUE(comments.expired());
    // Without a document there is no view to give.
    auto alone = std::make_shared<DocumentController>();
    // The views are kept by the document, so a controller without one has nowhere to put a view
    // and returns null.
    EXPECT_EQ(alone->GetLinksView(), nullptr);
    EXPECT_EQ(alone->GetPaneViewCount(), 0u);
}

// Goes through five kinds of pane view by their common base. Each output starts with values other
// than the expected ones, so a zero proves that the call wrote it and an unchanged value that it
// did not.
TEST(DocumentController, TheWindowOperationsOfAPaneViewAnswerNothing) {
    PDFDocument document;
    auto controller = std::make_shared<DocumentController>(&document);
    const std::vector<std::shared_ptr<StubbedDocumentView>> views = {
        controller->GetLinksView(), controller->GetCommentsListView(),
        controller->GetPropertiesView(), controller->GetSignaturesView(),
        controller->GetAttachmentPaneView()};
    for (const auto& view : views) {
        SIZE size{7, 9};
        view->GetClientSize(size);
        EXPECT_EQ(size.cx, 0);
        EXPECT_EQ(size.cy, 0);
        size = SIZE{7, 9};
        view->GetScrollBarSizes(size);
        EXPECT_EQ(size.cx, 0);
        EXPECT_EQ(size.cy, 0);
        RECT rect{1, 2, 3, 4};
        view->GetClientRect(rect);
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.right, 0);
        EXPECT_EQ(rect.bottom, 0);
        // No bars of its own: the flags are the caller's, whatever they were.
        for (const bool given : {false, true}) {
            // The two flags start out opposite to each other and change places in the second
            // round, so a call that set, cleared or swapped them would be noticed.
            bool horizontal = given;
            bool vertical = !given;
            view->CheckScrollBars(horizontal, vertical);
            EXPECT_EQ(horizontal, given);
            EXPECT_EQ(vertical, !given);
        }
        Math::Point anchor{3.0f, 4.0f};
        int32_t page = 7;
        // The answer is false, and page and anchor have to keep the caller's values: 7 and 3.0.
        EXPECT_FALSE(view->GetLayoutAnchor(page, anchor));
        EXPECT_EQ(page, 7);
        EXPECT_EQ(anchor.x, 3.0f);
        POINT cursor{5, 6};
        view->GetCursorClientPoint(cursor);
        EXPECT_EQ(cursor.x, 0);
        EXPECT_EQ(cursor.y, 0);
        // These calls have no result to compare; the test shows that they can be made without a
        // window.
        view->Invalidate();
        view->UpdateNavigationControls();
        view->SetScrollPosition(0, 10);
        view->UpdateScrollRanges(SIZE{100, 100});
        view->SetScrollSizes(SIZE{100, 100});
        view->ShowHorizontalScrollBar(true);
        view->ShowVerticalScrollBar(false);
        EXPECT_FALSE(view->IsEditMode());
        // A view without its document (gone) still answers.
    }
    // The vector and the document still own the views, so they can be called after the controller
    // has gone.
    controller.reset();
    for (const auto& view : views) {
        SIZE size{7, 9};
        view->GetClientSize(size);
        EXPECT_EQ(size.cx, 0);
        view->Invalidate();
        EXPECT_EQ(view->GetController(), nullptr);
    }
}

}  // namespace
