/*
 * Takes a page out of the document or puts it back, forward_ deciding which of the two Apply does
 * and Revert doing the other. Ownership passes between the document and page_, so removal and
 * insertion must alternate, and each ends by refreshing the view.
 */
#include "app/document/page_actions/delete_page_action.h"

#include <stdexcept>
#include <utility>

#include "app/document/page_actions/page_actions_view.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"

CDelete_Page_Action::CDelete_Page_Action(bool forward, int32_t pageIndex, PageActionsView* view)
    : RollableAction(forward, pageIndex), view_(view) {}

CDelete_Page_Action::~CDelete_Page_Action() {
    // A page still held is handed back to its own document to discard, so that document must still
    // exist here.
    if (page_ != nullptr && page_->GetDocument() != nullptr)
        page_->GetDocument()->DiscardRemovedPage(std::move(page_));
}

void CDelete_Page_Action::Apply(Core::Document& document) {
    if (forward_)
        Insert(document);
    else
        Remove(document);
}

void CDelete_Page_Action::Revert(Core::Document& document) {
    if (forward_)
        Remove(document);
    else
        Insert(document);
}

void CDelete_Page_Action::Remove(Core::Document& document) {
    // A second removal would lose the page already held.
    if (page_ != nullptr)
        throw std::logic_error("the page is already out of the document");
    // If RemovePage throws, as for index 6 of 6 pages, page_ stays null and no refresh happens.
    page_ = document.RemovePage(pageIndex_);
    RefreshAfterPageChange(view_);
}

void CDelete_Page_Action::Insert(Core::Document& document) {
    if (page_ == nullptr)
        throw std::logic_error("no page to put back");
    // Back after the page before it, or first.
    document.InsertPage(std::move(page_), pageIndex_ - 1);
    RefreshAfterPageChange(view_);
}
