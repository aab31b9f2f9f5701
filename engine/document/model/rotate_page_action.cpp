/*
 * Sets a page's rotation and keeps the value it displaced, so that Apply and Revert can alternate.
 * Both look the page up by index each time, then drop its rendering and mark it modified.
 */
#include "engine/document/model/rotate_page_action.h"

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"

namespace Core {

CRotate_Page_Action::CRotate_Page_Action(bool forward, int32_t pageIndex, int32_t newRotation)
    : RollableAction(forward, pageIndex), newRotation_(newRotation) {}

void CRotate_Page_Action::Apply(Document& document) {
    Page* page = document.GetPageRepository().Find(pageIndex_);
    if (page == nullptr)
        return;
    oldRotation_ = page->GetRotate();
    page->SetRotate(newRotation_);
    page->ResetRendering();
    page->SetModified(true);
}

void CRotate_Page_Action::Revert(Document& document) {
    Page* page = document.GetPageRepository().Find(pageIndex_);
    if (page == nullptr)
        return;
    // Read back from the page, so a following Apply restores the rotation found here even if it
    // differs from the one given to the constructor.
    newRotation_ = page->GetRotate();
    page->SetRotate(oldRotation_);
    page->ResetRendering();
    page->SetModified(true);
}

}  // namespace Core
