/*
 * Gates a pane step on a live controller and tree, then calls the step's own Run, which can
 * therefore use the tree unchecked.
 */
#include "app/document/controller/bookmark_undo_steps.h"

#include "app/document/controller/bookmark_controller.h"
#include "app/document/controller/document_controller.h"
#include "app/panes/tree_view/tree_view.h"

void BookmarkPaneStep::RunWithController() {
    const std::shared_ptr<DocumentController> document = document_.lock();
    if (!document) {
        return;
    }
    // The local shared pointer keeps this controller alive until Run returns.
    const std::shared_ptr<BookmarkController> controller = document->GetBookmarkController();
    if (controller && controller->GetTreeView() != nullptr) {
        Run(*controller);
    }
}

void MarkedBookmarkAction::Run(BookmarkController& controller) {
    TreeView* tree = controller.GetTreeView();
    // Selecting comes before RefreshProperties, which shows whichever bookmark is selected when it
    // is called.
    tree->SelectItem(GetNode());
    tree->Refresh();
    controller.RefreshProperties();
}

void FirstVisibleBookmarkAction::Run(BookmarkController& controller) {
    controller.GetTreeView()->SetFirstVisible(GetNode());
}
