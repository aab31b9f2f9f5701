/*
 * Owns a document's header and footer sets and links them to its pages, the pointer and the undo
 * history. The order of the list is the drawing order, so hit tests walk it backwards to find the
 * topmost set first. Edits to elements of a set are wrapped in an action that knows this manager,
 * put into the history or a group, and then applied. One mutex guards the list and the active and
 * hovered sets; it must be re-entrant, because methods that hold it call others that lock it
 * again.
 */
#include "engine/document/model/core_colontitle_mng.h"

#include <algorithm>
#include <iterator>

#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_action_wrapper.h"
#include "engine/document/model/colontitle_actions.h"
#include "engine/document/model/colontitle_importer.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/render/graphics/surface.h"

namespace Core {

CoreColontitleMng::CoreColontitleMng(Document& document)
    : document_(document), importer_(std::make_unique<ColontitleImporter>(document, *this)) {}

CoreColontitleMng::~CoreColontitleMng() {
    Clear();
}

// Returns a snapshot of plain pointers. The manager still owns the sets, so a pointer is good only
// until its set is removed and destroyed or the list is cleared.
std::vector<Colontitle*> CoreColontitleMng::GetColontitles() const {
    std::lock_guard lock(mutex_);
    std::vector<Colontitle*> out;
    for (const auto& colontitle : colontitles_)
        out.push_back(colontitle.get());
    return out;
}

bool CoreColontitleMng::IsEmpty() const {
    std::lock_guard lock(mutex_);
    return colontitles_.empty();
}

void CoreColontitleMng::InsertColontitle(std::unique_ptr<Colontitle> colontitle, int32_t index) {
    std::lock_guard lock(mutex_);
    // An index outside the list appends: with three sets, -1 and 3 both add at the end, while 1
    // puts the new set between the first and the second.
    if (index < 0 || static_cast<size_t>(index) >= colontitles_.size())
        colontitles_.push_back(std::move(colontitle));
    else
        colontitles_.insert(colontitles_.begin() + index, std::move(colontitle));
}

// Hands ownership to the caller, who may keep the set for an undo and insert it again. A set that
// is not in the list gives null and changes nothing.
std::unique_ptr<Colontitle> CoreColontitleMng::RemoveColontitle(const Colontitle* colontitle) {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(colontitles_.begin(), colontitles_.end(),
                                    [&](const auto& own) { return own.get() == colontitle; });
    if (found == colontitles_.end())
        return nullptr;
    std::unique_ptr<Colontitle> removed = std::move(*found);
    colontitles_.erase(found);
    // The active and hovered sets are plain pointers into the list, so they are dropped here
    // before the caller can destroy the set.
    if (active_ == removed.get())
        active_ = nullptr;
    if (hover_ == removed.get())
        hover_ = nullptr;
    return removed;
}

// A set that is not found gives the size of the list, not a negative value. Callers must compare
// with the size before using the result as an index.
size_t CoreColontitleMng::IndexOf(const Colontitle* colontitle) const {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(colontitles_.begin(), colontitles_.end(),
                                    [&](const auto& own) { return own.get() == colontitle; });
    return static_cast<size_t>(std::distance(colontitles_.begin(), found));
}

Colontitle* CoreColontitleMng::GetActiveColontitle() const {
    std::lock_guard lock(mutex_);
    return active_;
}

Colontitle* CoreColontitleMng::GetHoverColontitle() const {
    std::lock_guard lock(mutex_);
    return hover_;
}

void CoreColontitleMng::ClearActive() {
    std::lock_guard lock(mutex_);
    active_ = nullptr;
    hover_ = nullptr;
}

int32_t CoreColontitleMng::PageCodeOf(Page& page) const {
    return ColontitlePageCode(document_.GetPageIndex(&page));
}

// The two flags are independent. When both are set, the import runs first, before the strip.
void CoreColontitleMng::OnPageLoaded(Page& page) {
    if (importOnLoad_.load())
        importer_->OnPageLoaded(page);
    if (stripOnLoad_.load())
        importer_->StripOnLoad(page);
}

void CoreColontitleMng::AfterPageLoaded() {
    // No import while a save writes the pages: a header made now would have no form to be
    // written with, and its artifacts would leave the pages. The pages wait in the queue for
    // the next parsing.
    importer_->AfterPageLoaded(importOnLoad_.load());
}

void CoreColontitleMng::DrawOnPage(DrawContext& context, const CancelFlag& cancel, Page& page) {
    // The page code is worked out before the lock is taken, so the document is not asked for the
    // page's index while the mutex is held.
    const int32_t code = PageCodeOf(page);
    std::lock_guard lock(mutex_);
    for (const auto& colontitle : colontitles_)
        colontitle->Draw(&context, cancel, code);
}

void CoreColontitleMng::UpdateOnPage(Page& page) {
    // The elements keep no state of their own to bring up to date; the page's drawing again
    // is what an update asks for.
    static_cast<void>(page);
}

void CoreColontitleMng::WriteToPage(OutputBuffer& out, PageResources& resources,
                                    ContentWriteContext& context, PDFFile& file, Page& page) {
    const int32_t code = PageCodeOf(page);
    std::lock_guard lock(mutex_);
    // Written in list order, the same as in drawing, so that overlapping sets stack alike in the
    // saved page and on screen.
    for (const auto& colontitle : colontitles_)
        colontitle->WriteContent(out, resources, context, file, code);
}

bool CoreColontitleMng::HitTest(const Math::Point& point, PageElement*& hit, Page& page) {
    const int32_t code = PageCodeOf(page);
    std::lock_guard lock(mutex_);
    // Backwards, as the set drawn last lies on top and must be hit first.
    for (auto colontitle = colontitles_.rbegin(); colontitle != colontitles_.rend(); ++colontitle) {
        if ((*colontitle)->HitTest(point, hit, code))
            return true;
    }
    return false;
}

void CoreColontitleMng::DrawSelection(DrawContext& context, Page& page) {
    if (context.surface == nullptr)
        return;
    DrawSelection(*context.surface, context.surface->GetTransform(), document_.GetPageIndex(&page));
}

void CoreColontitleMng::DrawSelection(Graphics::Surface& surface, const Math::Matrix& matrix,
                                      int32_t pageIndex) {
    std::lock_guard lock(mutex_);
    // The active set takes precedence; the hovered one is outlined only when no set is active.
    if (Colontitle* shown = active_ != nullptr ? active_ : hover_)
        shown->DrawSelection(surface, matrix, ColontitlePageCode(pageIndex));
}

// Asks each set in turn whether it contains the element. Null means that the element belongs to
// none, which the editing methods below take as a sign to leave it alone.
Colontitle* CoreColontitleMng::FindOwner(const PageElement* element) const {
    std::lock_guard lock(mutex_);
    for (const auto& colontitle : colontitles_) {
        if (colontitle->Contains(element))
            return colontitle.get();
    }
    return nullptr;
}

void CoreColontitleMng::ActivateOwner(const PageElement* element) {
    std::lock_guard lock(mutex_);
    // An element without an owner leaves the active set as it was; it does not deselect.
    if (Colontitle* owner = FindOwner(element))
        active_ = owner;
}

// Looks in two passes, each from the topmost set down. A hit on a set in the first pass beats a
// set that merely contains the point: if the upper set contains the point but the lower one is
// hit, the lower one is returned.
Colontitle* CoreColontitleMng::FindAt(const Math::Point& point, const Math::Matrix& matrix,
                                      int32_t pageCode) {
    std::lock_guard lock(mutex_);
    for (auto colontitle = colontitles_.rbegin(); colontitle != colontitles_.rend(); ++colontitle) {
        if ((*colontitle)->HitTestTransformed(point, matrix, pageCode))
            return colontitle->get();
    }
    for (auto colontitle = colontitles_.rbegin(); colontitle != colontitles_.rend(); ++colontitle) {
        if ((*colontitle)->ContainsPoint(point, matrix, pageCode))
            return colontitle->get();
    }
    return nullptr;
}

bool CoreColontitleMng::SelectAt(const Math::Point& point, int32_t pageIndex,
                                 const Math::Matrix& matrix) {
    std::lock_guard lock(mutex_);
    // Page index -1 means no page. It clears both pointers and reports a change even if nothing
    // was selected.
    if (pageIndex == -1) {
        active_ = nullptr;
        hover_ = nullptr;
        return true;
    }
    Colontitle* found = FindAt(point, matrix, ColontitlePageCode(pageIndex));
    // A point that meets no set gives null, so it deselects, and this counts as a change only if a
    // set was active.
    const bool changed = found != active_;
    active_ = found;
    return changed;
}

bool CoreColontitleMng::HoverAt(const Math::Point& point, int32_t pageIndex,
                                const Math::Matrix& matrix) {
    std::lock_guard lock(mutex_);
    // Leaving the pages ends the hover but, unlike in SelectAt, the active set stays.
    if (pageIndex == -1) {
        hover_ = nullptr;
        return true;
    }
    Colontitle* found = FindAt(point, matrix, ColontitlePageCode(pageIndex));
    const bool changed = found != hover_;
    hover_ = found;
    return changed;
}

std::vector<Page*> CoreColontitleMng::GetPagesOfElement(const PageElement* element) const {
    std::lock_guard lock(mutex_);
    const Colontitle* owner = FindOwner(element);
    return owner != nullptr ? owner->GetPages() : std::vector<Page*>{};
}

// Appends to what the caller passes in. A page shown by several sets is listed once for each, as
// duplicates are not removed.
void CoreColontitleMng::GetAllPages(std::vector<Page*>& pages) const {
    std::lock_guard lock(mutex_);
    for (const auto& colontitle : colontitles_) {
        const std::vector<Page*> own = colontitle->GetPages();
        pages.insert(pages.end(), own.begin(), own.end());
    }
}

void CoreColontitleMng::MarkAllPagesChanged() {
    MarkPagesChanged(nullptr, true);
}

// Marks the pages whose code equals the kind of the set. With no set, with the flag all, or with a
// set for all pages, the filter is off and each page of the document is marked.
void CoreColontitleMng::MarkPagesChanged(const Colontitle* colontitle, bool all) {
    int32_t kind = AllPages;
    if (!all && colontitle != nullptr) {
        std::lock_guard lock(mutex_);
        kind = colontitle->GetKind();
    }
    // Outside the lock: marking may queue the loading of pages.
    const int32_t count = document_.GetPageCount();
    for (int32_t index = 0; index < count; ++index) {
        if (kind != AllPages && ColontitlePageCode(index) != kind)
            continue;
        // A page that the document does not give is passed over.
        if (Page* page = document_.GetPage(index)) {
            page->ResetRendering();
            page->SetModified(true);
        }
    }
}

void CoreColontitleMng::MarkPagesOfElementChanged(const PageElement* element, bool all) {
    if (const Colontitle* owner = FindOwner(element))
        MarkPagesChanged(owner, all);
}

// The action is moved from only when there is a set to act on. On false the caller still owns it
// and can record it in another way.
bool CoreColontitleMng::AddAction(std::unique_ptr<RollableAction>& action, bool apply) {
    if (IsEmpty())
        return false;
    auto wrapper = std::make_unique<ColontitleActionWrapper>(std::move(action), *this, nullptr);
    // The reference is taken before the move, since the unique_ptr is null afterwards while the
    // object lives on in the history.
    ColontitleActionWrapper& recorded = *wrapper;
    document_.GetUndoHistory().Add(std::move(wrapper));
    if (apply)
        recorded.Apply(document_);
    else
        MarkAllPagesChanged();
    return true;
}

// Like AddAction, but the wrapper goes into the given group instead of the history. Without apply
// no page is marked here.
bool CoreColontitleMng::AddActionToGroup(std::unique_ptr<RollableAction>& action,
                                         MultipleAction& group, bool apply) {
    if (IsEmpty())
        return false;
    auto wrapper = std::make_unique<ColontitleActionWrapper>(std::move(action), *this, nullptr);
    ColontitleActionWrapper& added = *wrapper;
    group.Add(std::move(wrapper));
    if (apply)
        added.Apply(document_);
    return true;
}

bool CoreColontitleMng::AddElementAction(const PageElement* element,
                                         std::unique_ptr<RollableAction>& action, bool apply) {
    Colontitle* owner = FindOwner(element);
    if (owner == nullptr)
        return false;
    // The wrapper is given the owner, where AddAction passes null. In the same way, the branch
    // without apply marks the pages of this set and not all pages.
    auto wrapper = std::make_unique<ColontitleActionWrapper>(std::move(action), *this, owner);
    ColontitleActionWrapper& recorded = *wrapper;
    document_.GetUndoHistory().Add(std::move(wrapper));
    if (apply)
        recorded.Apply(document_);
    else
        MarkPagesChanged(owner, false);
    return true;
}

void CoreColontitleMng::DeleteImage(PageElement* element) {
    Colontitle* owner = FindOwner(element);
    if (owner == nullptr)
        return;
    auto wrapper = std::make_unique<ColontitleActionWrapper>(
        std::make_unique<ColontitleDelImageAction>(*owner, *element,
                                                   static_cast<int32_t>(owner->IndexOf(element))),
        *this, owner);
    ColontitleActionWrapper& recorded = *wrapper;
    document_.GetUndoHistory().Add(std::move(wrapper));
    recorded.Apply(document_);
}

// The action comes back already applied, without a wrapper and in no history. The caller has to
// keep it for the undo and must not apply it again before reverting it; null means that the
// element belongs to no set.
std::unique_ptr<RollableAction> CoreColontitleMng::MakeDeleteImageAction(PageElement* element) {
    Colontitle* owner = FindOwner(element);
    if (owner == nullptr)
        return nullptr;
    auto action = std::make_unique<ColontitleDelImageAction>(
        *owner, *element, static_cast<int32_t>(owner->IndexOf(element)));
    action->Apply(document_);
    return action;
}

bool CoreColontitleMng::MoveImage(PageElement* element, bool forward) {
    Colontitle* owner = FindOwner(element);
    if (owner == nullptr)
        return false;
    std::unique_ptr<RollableAction> action =
        std::make_unique<ColontitleMoveImageAction>(*owner, *element, forward);
    // Going through AddAction records the move with no particular owner, unlike DeleteImage.
    AddAction(action, true);
    return true;
}

// An element outside the sets gives true, so this check puts no limit on it. In a set of three
// elements, index 0 cannot go back, index 2 cannot go forward, and index 1 can do both.
bool CoreColontitleMng::CanMoveImage(const PageElement* element, bool forward) const {
    const Colontitle* owner = FindOwner(element);
    if (owner == nullptr)
        return true;
    const size_t index = owner->IndexOf(element);
    const size_t count = owner->GetElementCount();
    // Adding 1 to the index, instead of taking 1 from the count, avoids an unsigned wrap when the
    // count is 0.
    return forward ? index + 1 < count : index != 0;
}

// Builds a form for each set in the document's repository; ReleaseForms is the counterpart and
// lets them go again.
void CoreColontitleMng::BuildForms() {
    std::lock_guard lock(mutex_);
    for (const auto& colontitle : colontitles_)
        colontitle->BuildForm(document_.GetRepository());
}

void CoreColontitleMng::ReleaseForms() {
    std::lock_guard lock(mutex_);
    for (const auto& colontitle : colontitles_)
        colontitle->ReleaseForm();
}

void CoreColontitleMng::Clear() {
    std::vector<std::unique_ptr<Colontitle>> cleared;
    {
        std::lock_guard lock(mutex_);
        // The forms are released while the sets are still in the list and under the lock.
        for (const auto& colontitle : colontitles_)
            colontitle->ReleaseForm();
        cleared = std::move(colontitles_);
        colontitles_.clear();
        // Cleared in the same locked step as the list, so no other thread can see an active or
        // hovered set that is about to be destroyed.
        active_ = nullptr;
        hover_ = nullptr;
    }
    // Destroyed outside the lock: a header's page leaves the page workers' queues, whose locks
    // come before a page's.
}

}  // namespace Core
