/*
 * Carries out a wrapped action and then has the manager mark the pages of the affected header or
 * footer set as changed. Both directions run the inner action first and refresh second, so the
 * marking follows the finished edit. Location queries go to the inner action too, and only the
 * page index of its answer is replaced.
 */
#include "engine/document/model/colontitle_action_wrapper.h"

#include "engine/document/model/colontitle.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/rotate_page_action.h"

namespace Core {

// The base is initialised before the members, so the direction and page index are read from
// `inner` before it is moved away; `inner` must not be null.
ColontitleActionWrapper::ColontitleActionWrapper(std::unique_ptr<RollableAction> inner,
                                                 CoreColontitleMng& manager, Colontitle* colontitle)
    : RollableAction(inner->IsForward(), inner->GetPageIndex()),
      inner_(std::move(inner)),
      manager_(manager),
      colontitle_(colontitle) {}

void ColontitleActionWrapper::Apply(Document& document) {
    inner_->Apply(document);
    Refresh();
}

void ColontitleActionWrapper::Revert(Document& document) {
    inner_->Revert(document);
    Refresh();
}

void ColontitleActionWrapper::Refresh() {
    const bool allPages = dynamic_cast<const CRotate_Page_Action*>(inner_.get()) != nullptr;
    manager_.MarkPagesChanged(colontitle_, allPages);
}

ActionLocation ColontitleActionWrapper::Translate(ActionLocation location) const {
    if (location.pageIndex == NoPage)
        return location;
    const int32_t kind = colontitle_ == nullptr ? AllPages : colontitle_->GetKind();
    switch (kind) {
        case AllPages:
            location.pageIndex = ColontitleAllPages;
            break;
        // Page numbers count from one and indices from zero: page number 2 has index 1, so even
        // pages map to the odd-index code.
        case EvenPages:
            location.pageIndex = ColontitleOddIndexPages;
            break;
        case OddPages:
            location.pageIndex = ColontitleEvenIndexPages;
            break;
        default:
            location.pageIndex = NoPage;
            break;
    }
    return location;
}

ActionLocation ColontitleActionWrapper::GetStartLocation() const {
    return Translate(inner_->GetStartLocation());
}

ActionLocation ColontitleActionWrapper::GetEndLocation() const {
    return Translate(inner_->GetEndLocation());
}

}  // namespace Core
