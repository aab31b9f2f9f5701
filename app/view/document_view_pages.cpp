// The document view's page edits: each one compound step of the engine document's history,
// handed to the header/footer manager when the document has headers or footers, so that they
// follow the pages.
#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "Common/logger/logger.h"
#include "Common/strings/utf8.h"
#include "app/page_actions/delete_page_action.h"
#include "app/page_actions/move_page_action.h"
#include "app/view/document_view.h"
#include "editing/multiple_action.h"
#include "editing/undo_history.h"
#include "pdf_document/core_colontitle_mng.h"
#include "pdf_document/document.h"
#include "pdf_document/page_size_action.h"
#include "pdf_document/rotate_page_action.h"

namespace {

// Applies the step and records it: through the header/footer manager when the document has
// headers or footers, else in the history directly.
void ApplyAndRecord(Core::Document& document, std::unique_ptr<Core::RollableAction> step) {
    Core::CoreColontitleMng* headers = document.GetColontitleManager();
    // The step is passed without std::move and is used again below, so the code relies on
    // AddAction leaving it in place when it returns false. A true result means that the manager
    // has taken over both applying and recording, and doing either here would repeat the edit.
    if (headers != nullptr && !headers->IsEmpty() && headers->AddAction(step, true)) {
        return;
    }
    // Apply comes first, since the move into the history empties the pointer.
    step->Apply(document);
    document.GetUndoHistory().Add(std::move(step));
}

// The indexes of the document's pages among the listed ones, each once, in increasing order.
std::set<int32_t> PagesInRange(const std::vector<int32_t>& pages, int32_t count) {
    // For a document of 5 pages, the list 3, 1, 3, 9, -1 gives 1, 3. Callers can therefore compare
    // the size of the set with the page count and walk it in order.
    std::set<int32_t> inRange;
    for (const int32_t page : pages) {
        if (page >= 0 && page < count) {
            inRange.insert(page);
        }
    }
    return inRange;
}

std::u16string Describe(const DocumentView::PageEditRequest& request) {
    std::string text = request.edit + " of pages";
    for (const int32_t page : request.pages) {
        text += " " + std::to_string(page + 1);
    }
    text += ":";
    for (const float value : request.values) {
        text += " " + std::to_string(value);
    }
    return Common::Utf8::Decode(text + " (not applied yet)");
}

}  // namespace

// Does nothing without a document, or when it has no headers or footers.
void DocumentView::MarkHeaderFooterPagesDirty() {
    Core::Document* document = GetEngineDocument();
    Core::CoreColontitleMng* headers =
        document != nullptr ? document->GetColontitleManager() : nullptr;
    if (headers != nullptr && !headers->IsEmpty()) {
        headers->MarkAllPagesChanged();
    }
}

// Moves the listed pages, in the order given, to follow the page at index target; -1 puts them at
// the front. The whole move is one undo step. Indexes out of range are skipped, and false is
// returned when none is left or the target is invalid. The selection is cleared even then.
bool DocumentView::MovePages(const std::vector<int32_t>& pages, int32_t target) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return false;
    }
    ClearSelection();
    const int32_t count = document->GetPageCount();
    if (target < -1 || target >= count) {
        return false;
    }
    auto step = std::make_unique<Core::MultipleAction>();
    // Each move shifts the pages between the moved one and its target; the queue follows, and
    // pages moved up keep their order after the first.
    std::vector<int32_t> queue;
    for (const int32_t page : pages) {
        if (page >= 0 && page < count) {
            queue.push_back(page);
        }
    }
    // Every index in the queue is kept as it will be when its turn comes, because the actions run
    // one after another. Moving 0 and 1 after 3 in a document of four pages: the first move turns
    // the queued 1 into 0, and the second moves index 0 after 3 again, giving the order 2, 3, 0,
    // 1.
    for (size_t i = 0; i < queue.size(); ++i) {
        const int32_t from = queue[i];
        step->Add(std::make_unique<CMove_Page_Action>(true, from, target, this));
        for (size_t j = i + 1; j < queue.size(); ++j) {
            int32_t& x = queue[j];
            // The moved page left a gap below these pages, so they slide down by one.
            if (x <= target && x > from) {
                --x;
            } else if (x > target && x < from) {
                // The page was put in before these, so they slide up by one. With 3 and 1 moved to
                // the front, the queued 1 becomes 2 after the first move.
                ++x;
            }
        }
        // A page moved towards the front lands at target + 1, so the next one must follow that
        // place. A page moved towards the end lands at target itself, and the target stays as it
        // is.
        if (target < from) {
            ++target;
        }
    }
    if (step->IsEmpty()) {
        return false;
    }
    ApplyAndRecord(*document, std::move(step));
    return true;
}

// Deletes the listed pages as one undo step. Returns false when no listed page exists or when the
// list covers the whole document.
bool DocumentView::DeletePages(const std::vector<int32_t>& pages) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return false;
    }
    ClearSelection();
    const std::set<int32_t> doomed = PagesInRange(pages, document->GetPageCount());
    // A document keeps at least one page.
    if (doomed.empty() || static_cast<int32_t>(doomed.size()) >= document->GetPageCount()) {
        return false;
    }
    auto step = std::make_unique<Core::MultipleAction>();
    // From the last page to the first, so that the indexes still to go stay valid.
    for (auto page = doomed.rbegin(); page != doomed.rend(); ++page) {
        step->Add(std::make_unique<CDelete_Page_Action>(false, *page, this));
    }
    ApplyAndRecord(*document, std::move(step));
    // The count is read again after the deletion. If the current page number is now past the end,
    // it is set to the new page count.
    if (GetCurrentPage() > document->GetPageCount()) {
        SetCurrentPage(document->GetPageCount());
    }
    return true;
}

// All the pages are turned by the same rotation in one undo step. The annotation managers are made
// inactive only after the step was applied, so a call that changes nothing leaves them alone.
bool DocumentView::RotatePages(const std::vector<int32_t>& pages, int32_t rotation) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return false;
    }
    ClearSelection();
    auto step = std::make_unique<Core::MultipleAction>();
    for (const int32_t page : PagesInRange(pages, document->GetPageCount())) {
        step->Add(std::make_unique<Core::CRotate_Page_Action>(true, page, rotation));
    }
    if (step->IsEmpty()) {
        return false;
    }
    ApplyAndRecord(*document, std::move(step));
    SetAnnotationManagersActive(false);
    return true;
}

// Both sizes must be above zero; otherwise the method returns before the selection is cleared.
// Each listed page gets the same width and height, and one undo restores them all.
bool DocumentView::SetPageSize(const std::vector<int32_t>& pages, float width, float height) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || width <= 0.0f || height <= 0.0f) {
        return false;
    }
    ClearSelection();
    auto step = std::make_unique<Core::MultipleAction>();
    for (const int32_t page : PagesInRange(pages, document->GetPageCount())) {
        step->Add(std::make_unique<Core::PageSizeAction>(page, width, height));
    }
    if (step->IsEmpty()) {
        return false;
    }
    ApplyAndRecord(*document, std::move(step));
    return true;
}

bool DocumentView::SetPageMargins(const std::vector<int32_t>& pages,
                                  const std::array<float, 4>& margins) {
    lastPageEdit_ = {"page margins", pages, {margins.begin(), margins.end()}};
    Logger::Instance().WriteLine(Describe(lastPageEdit_));
    return false;
}

bool DocumentView::SetPageBackground(const std::vector<int32_t>& pages, uint32_t colour) {
    lastPageEdit_ = {"page background", pages, {static_cast<float>(colour)}};
    Logger::Instance().WriteLine(Describe(lastPageEdit_));
    return false;
}

bool DocumentView::SetPageNumbers(const std::vector<int32_t>& pages, int32_t style,
                                  int32_t position) {
    lastPageEdit_ = {
        "page numbers", pages, {static_cast<float>(style), static_cast<float>(position)}};
    Logger::Instance().WriteLine(Describe(lastPageEdit_));
    return false;
}
