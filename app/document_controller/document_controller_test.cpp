// The controller's signatures view: made once, kept, and pointing back to its controller.
#include "app/document_controller/document_controller.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>
#include <vector>

#include "app/document_controller/pane_views.h"
#include "app/document_controller/signatures_view.h"

namespace {

// The view count starts at zero because a view is made only when asked for, and the second request
// must return the first view without raising the count.
TEST(DocumentController, SignaturesViewIsMadeOnceAndKnowsItsController) {
    auto controller = std::make_shared<DocumentController>();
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
    // This is the last strong pointer, so the controller dies here, while the view lives on
    // through the test's own pointer and can still be asked for its controller.
    controller.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(view->GetController(), nullptr);
}

TEST(DocumentController, EachKindOfPaneViewIsOneObjectPerDocument) {
    auto first = std::make_shared<DocumentController>();
    auto second = std::make_shared<DocumentController>();
    const auto links = first->GetLinksView();
    EXPECT_EQ(first->GetLinksView(), links);
    EXPECT_EQ(first->GetPaneViewCount(), 1u);
    const auto comments = first->GetCommentsListView();
    EXPECT_EQ(first->GetCommentsListView(), comments);
    // The two pointers have different types, so their addresses are compared as void pointers.
    EXPECT_NE(static_cast<void*>(comments.get()), static_cast<void*>(links.get()));
    EXPECT_EQ(first->GetPaneViewCount(), 2u);
    // Another document has views of its own.
    EXPECT_NE(second->GetLinksView(), links);
    EXPECT_NE(second->GetCommentsListView(), comments);
    // Two requests on this controller give two views; those made for the first one do not count
    // here.
    EXPECT_EQ(second->GetPaneViewCount(), 2u);
}

TEST(DocumentController, ThreadsRacingTheFirstRequestMakeOneView) {
    // A controller has just one first request for a kind of view, so each round races over a new
    // controller.
    for (int round = 0; round < 20; ++round) {
        auto controller = std::make_shared<DocumentController>();
        constexpr int kThreads = 8;
        // Holds the threads back until all eight have arrived, so that their requests can overlap.
        std::barrier start(kThreads);
        // Sized beforehand so that each thread writes only its own slot and the vector needs no
        // lock.
        std::vector<std::shared_ptr<LinksView>> got(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                got[static_cast<size_t>(i)] = controller->GetLinksView();
            });
        }
        // The slots are read only after the joins, which make the threads' writes visible here.
        for (std::thread& thread : threads)
            thread.join();
        for (const auto& view : got)
            EXPECT_EQ(view, got.front());
        // Equal pointers alone would not reveal a spare view that a losing thread made and the
        // controller kept; the count does.
        EXPECT_EQ(controller->GetPaneViewCount(), 1u);
    }
}

TEST(DocumentController, TheWindowOperationsOfAPaneViewAnswerNothing) {
    auto controller = std::make_shared<DocumentController>();
    const std::vector<std::shared_ptr<StubbedDocumentView>> views = {
        controller->GetLinksView(), controller->GetCommentsListView(),
        controller->GetPropertiesView(), controller->GetSignaturesView(),
        controller->GetAttachmentPaneView()};
    for (const auto& view : views) {
        // Starts from values other than zero, so the zeros checked below prove that the call wrote
        // to its argument.
        SIZE size{7, 9};
        view->GetClientSize(size);
        EXPECT_EQ(size.cx, 0);
        EXPECT_EQ(size.cy, 0);
        // Filled again because the call before has already zeroed it.
        size = SIZE{7, 9};
        view->GetScrollBarSizes(size);
        EXPECT_EQ(size.cx, 0);
        EXPECT_EQ(size.cy, 0);
        RECT rect{1, 2, 3, 4};
        view->GetClientRect(rect);
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.right, 0);
        EXPECT_EQ(rect.bottom, 0);
        // The calls from here to the scroll bars give nothing to compare; it is enough that they
        // return.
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
    // The vector keeps the views alive past their controller.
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
