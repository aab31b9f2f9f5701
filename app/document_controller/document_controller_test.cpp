// The controller's signatures view: made once, kept, and pointing back to its controller.
#include "app/document_controller/document_controller.h"

#include <gtest/gtest.h>

#include "app/document_controller/signatures_view.h"

namespace {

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
    controller.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(view->GetController(), nullptr);
}

}  // namespace
