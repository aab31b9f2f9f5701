/*
 * Looks the page up by its index at each Apply, resets its rendering and marks its content edited;
 * a null page list raises like a missing page.
 */
#include "engine/document/model/update_page_action.h"

#include <stdexcept>

#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"

namespace Core {

void UpdatePageAction::Apply(Document& /*document*/) {
    Page* page = pages_ != nullptr ? pages_->Find(pageIndex_) : nullptr;
    if (page == nullptr)
        throw std::out_of_range("invalid vector<T> subscript");
    page->ResetRendering();
    page->MarkContentEdited();
}

}  // namespace Core
