/*
 * Routes edits of header and footer sets into the document's undo history and marks the affected
 * pages as modified. AddAction and AddElementAction check that a set is being edited, then pass
 * the action to Record, which wraps it, stores it and either applies it or refreshes the pages.
 * The page and save hooks are empty defaults that a derived class can override.
 */
#include "pdf_document/core_colontitle_mng.h"

#include "editing/undo_history.h"
#include "pdf_document/colontitle.h"
#include "pdf_document/colontitle_action_wrapper.h"
#include "pdf_document/document.h"
#include "pdf_document/page.h"

namespace Core {

CoreColontitleMng::~CoreColontitleMng() = default;

// The manager holds no headers or footers of its own yet: pages bring none with them and none
// are written.
void CoreColontitleMng::OnPageLoaded(Page& /*page*/) {}

void CoreColontitleMng::WriteContent(OutputBuffer& /*out*/, PageResources& /*resources*/,
                                     ContentWriteContext& /*context*/, PDFFile& /*file*/,
                                     Page& /*page*/) {}

bool CoreColontitleMng::HitTest(const Math::Point& /*point*/, PageElement*& /*hit*/,
                                Page& /*page*/) {
    return false;
}

void CoreColontitleMng::DrawPage(DrawContext& /*context*/, const CancelFlag& /*cancel*/,
                                 Page& /*page*/) {}

void CoreColontitleMng::DrawSelection(DrawContext& /*context*/, Page& /*page*/) {}

void CoreColontitleMng::RefreshItem(const void* /*item*/, bool /*allPages*/) {}

void CoreColontitleMng::BuildForms() {}

void CoreColontitleMng::Clear() {}

Colontitle* CoreColontitleMng::FindColontitleOf(const PageElement* element) const {
    for (const std::unique_ptr<Colontitle>& colontitle : colontitles_) {
        if (colontitle->Contains(element))
            return colontitle.get();
    }
    return nullptr;
}

void CoreColontitleMng::RefreshPages(const Colontitle* colontitle, bool allPages) {
    const int32_t count = document_.GetPageCount();
    for (int32_t index = 0; index < count; ++index) {
        // A null set switches the filter off, so every index is visited even when allPages is
        // false.
        if (!allPages && colontitle != nullptr && !colontitle->AppliesTo(index))
            continue;
        if (Page* page = document_.GetPageRepository().Find(index)) {
            page->ResetRendering();
            page->SetModified(true);
        }
    }
}

bool CoreColontitleMng::Record(std::unique_ptr<RollableAction>& action, Colontitle* colontitle,
                               bool apply) {
    auto wrapper = std::make_unique<ColontitleActionWrapper>(std::move(action), *this, colontitle);
    // The raw pointer is taken before the move: wrapper is null once the history has it, yet Apply
    // must still be called on that object.
    ColontitleActionWrapper* added = wrapper.get();
    document_.GetUndoHistory().Add(std::move(wrapper));
    if (apply)
        added->Apply(document_);
    else
        RefreshPages(colontitle, false);
    return true;
}

bool CoreColontitleMng::AddAction(std::unique_ptr<RollableAction>& action, bool apply) {
    if (action == nullptr || active_ == nullptr)
        return false;
    // The null set makes a refresh reach every page, as the edit belongs to no single set.
    return Record(action, nullptr, apply);
}

bool CoreColontitleMng::AddElementAction(std::unique_ptr<RollableAction>& action,
                                         const PageElement* element, bool apply) {
    // The active set only gates the edit; the search covers the whole list, so the set found may
    // be a different one.
    Colontitle* colontitle = active_ == nullptr ? nullptr : FindColontitleOf(element);
    if (action == nullptr || colontitle == nullptr)
        return false;
    return Record(action, colontitle, apply);
}

}  // namespace Core
