#include "app/document/page_actions/move_page_action.h"

#include "app/document/page_actions/page_actions_view.h"
#include "engine/document/model/document.h"

CMove_Page_Action::CMove_Page_Action(bool forward, int32_t pageIndex, int32_t target,
                                     PageActionsView* view)
    : RollableAction(forward, pageIndex),
      target_(target),
      movedUp_(target < pageIndex),
      view_(view) {}

void CMove_Page_Action::Apply(Core::Document& document) {
    Move(document, !forward_);
}

void CMove_Page_Action::Revert(Core::Document& document) {
    Move(document, forward_);
}

void CMove_Page_Action::Move(Core::Document& document, bool inverse) {
    if (!inverse)
        document.MovePage(pageIndex_, target_);
    else if (movedUp_)
        // The page stands at target + 1 and goes back after the page now at its old index.
        document.MovePage(target_ + 1, pageIndex_);
    else
        // The page stands at the target and goes back after the page before its old index.
        document.MovePage(target_, pageIndex_ - 1);
    RefreshAfterPageChange(view_);
}
