// The document view's page edits: each one compound step of the engine document's history,
// handed to the header/footer manager when the document has headers or footers, so that they
// follow the pages.
#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include <wx/app.h>
#include <wx/toplevel.h>

#include <cmath>

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_annotations_manager.h"
#include "app/dialogs/progress_dialog/progress_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/page_actions/delete_page_action.h"
#include "app/document/page_actions/move_page_action.h"
#include "app/document/page_edits/page_margin_fit.h"
#include "app/document/page_edits/page_numbering.h"
#include "app/view/document_views/document_view.h"
#include "app/view/transform/transformer.h"
#include "common/localization/localization.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/rotate_page_action.h"
#include "engine/document/model/update_page_action.h"
#include "engine/edit/actions/annotation_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/annotation.h"
#include "engine/forms/annotations_manager.h"

namespace {

// Applies the step and records it: through the header/footer manager when the document has
// headers or footers, else in the history directly.
void ApplyAndRecord(Core::Document& document, std::unique_ptr<Core::RollableAction> step) {
    Core::CoreColontitleMng* headers = document.GetColontitleManager();
    if (headers != nullptr && !headers->IsEmpty() && headers->AddAction(step, true)) {
        return;
    }
    step->Apply(document);
    document.GetUndoHistory().Add(std::move(step));
}

// The indexes of the document's pages among the listed ones, each once, in increasing order.
std::set<int32_t> PagesInRange(const std::vector<int32_t>& pages, int32_t count) {
    std::set<int32_t> inRange;
    for (const int32_t page : pages) {
        if (page >= 0 && page < count) {
            inRange.insert(page);
        }
    }
    return inRange;
}

constexpr uint32_t kPageSizeSetupTitle = 2602;

// A page's box as its left-bottom corner and its size.
struct PageBox {
    float left;
    float bottom;
    Math::Size size;
};

PageBox BoxOf(Core::Page& page) {
    const Math::Rectangle box = page.GetCropBox();
    return {std::min(box.left, box.right), std::min(box.top, box.bottom),
            Math::Size(std::abs(box.right - box.left), std::abs(box.top - box.bottom))};
}

// An annotation lying wholly off the page goes back onto it, as an applied move of the
// compound; one still touching the page stays.
void FitAnnotation(Core::MultipleAction& moves, int32_t pageIndex, const PageBox& box,
                   Core::Annotation& annotation) {
    const Math::Rectangle before = annotation.GetRect();
    const Math::Rectangle outline(before.left - box.left, before.top - box.bottom,
                                  before.right - box.left, before.bottom - box.bottom);
    const Math::Point offset = FitIntoPageOffset(box.size, Math::Tetragon(outline));
    if (offset.x == 0.0f && offset.y == 0.0f) {
        return;
    }
    annotation.SetRect(Math::Rectangle(before.left + offset.x, before.top + offset.y,
                                       before.right + offset.x, before.bottom + offset.y));
    moves.Add(
        std::make_unique<Core::CMove_Annotation_Action>(false, pageIndex, before, annotation));
}

}  // namespace

void DocumentView::MarkHeaderFooterPagesDirty() {
    Core::Document* document = GetEngineDocument();
    Core::CoreColontitleMng* headers =
        document != nullptr ? document->GetColontitleManager() : nullptr;
    if (headers != nullptr && !headers->IsEmpty()) {
        headers->MarkAllPagesChanged();
    }
}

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
    for (size_t i = 0; i < queue.size(); ++i) {
        const int32_t from = queue[i];
        step->Add(std::make_unique<CMove_Page_Action>(true, from, target, this));
        for (size_t j = i + 1; j < queue.size(); ++j) {
            int32_t& x = queue[j];
            if (x <= target && x > from) {
                --x;
            } else if (x > target && x < from) {
                ++x;
            }
        }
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
    auto command = std::make_unique<Core::FIFOMultipleAction>();
    std::unique_ptr<Core::RollableAction> deletions = [&] {
        auto inner = std::make_unique<Core::MultipleAction>();
        // From the last page to the first, so that the indexes still to go stay valid.
        for (auto page = doomed.rbegin(); page != doomed.rend(); ++page) {
            inner->Add(std::make_unique<CDelete_Page_Action>(false, *page, this));
        }
        return inner;
    }();
    // With headers or footers the deletions go in wrapped, so that undo and redo draw them
    // anew on every page.
    Core::CoreColontitleMng* headers = document->GetColontitleManager();
    if (headers == nullptr || !headers->AddActionToGroup(deletions, *command, true)) {
        deletions->Apply(*document);
        command->Add(std::move(deletions));
    }
    if (GetCurrentPage() > document->GetPageCount()) {
        SetCurrentPage(document->GetPageCount());
    }
    document->GetUndoHistory().Add(std::move(command));
    return true;
}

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
    LayOutNewPageSizes();
    return true;
}

bool DocumentView::ChangePageSizes(const std::vector<int32_t>& pages, float width, float height,
                                   const PageSizeSetup::Asker& asker) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || width <= 0.0f || height <= 0.0f) {
        return false;
    }
    ClearSelection();
    const size_t steps = document->GetUndoHistory().GetCount();
    PageSizeSetup job(pages, width, height, *this);
    job.SetAsker(asker);
    if (pages.size() > 1 && wxTheApp != nullptr) {
        ObserverGUI::Controls::ProgressDialog dialog(&job, &job, wxGetTopLevelParent(this));
        dialog.SetTitle(Localization::LoadTextCaption(kPageSizeSetupTitle));
        boost::signals2::scoped_connection started = dialog.RunJob([&job] { job.Start(); });
        dialog.ShowModal();
    } else if (pages.size() > 1) {
        job.RunHere();
    } else {
        job.SinglePage();
    }
    SetAnnotationManagersActive(false);
    LayOutNewPageSizes();
    return document->GetUndoHistory().GetCount() != steps;
}

void DocumentView::LayOutNewPageSizes() {
    GetPageManager().OnPageSizesChanged();
    GetPageManager().Relayout();
    // The document's other views keep the sizes they read too: the Page Preview's thumbnails
    // of a turned page stood upright, and the turned page was drawn into the upright raster,
    // off it, so that the thumbnail stayed white.
    if (const std::shared_ptr<DocumentController> controller = GetDocument()) {
        controller->ForEachView([this](BaseDocumentView& view) {
            if (&view == this)
                return;
            view.GetPageManager().OnPageSizesChanged();
            // Only a view that lays pages out shows their sizes: the panes' lists of links,
            // comments and signatures stay as they are.
            if (!view.GetPageManager().IsEmpty())
                view.OnContentChanged();
        });
    }
}

std::unique_ptr<Core::MultipleAction> DocumentView::FitAnnotationsToPage(
    int32_t pageIndex, GUIAnnotationsManager& manager) {
    Core::Document* document = GetEngineDocument();
    Core::Page* page = document != nullptr ? document->GetPage(pageIndex) : nullptr;
    if (page == nullptr) {
        return nullptr;
    }
    const PageBox box = BoxOf(*page);
    auto moves = std::make_unique<Core::MultipleAction>();
    for (const std::shared_ptr<GUIAnnotation>& object : manager.GetObjects()) {
        if (object == nullptr || object->GetPage() == nullptr ||
            document->GetPageIndex(object->GetPage()) != pageIndex) {
            continue;
        }
        if (const std::shared_ptr<Core::Annotation> annotation = object->GetAnnotation()) {
            FitAnnotation(*moves, pageIndex, box, *annotation);
        }
    }
    if (moves->IsEmpty()) {
        return nullptr;
    }
    return moves;
}

void DocumentView::FitPageAnnotations(Core::MultipleAction& compound, int32_t pageIndex) {
    Core::Document* document = GetEngineDocument();
    Core::Page* page = document != nullptr ? document->GetPage(pageIndex) : nullptr;
    if (page == nullptr) {
        return;
    }
    // The seven managers: notes, text markups, links, form fields, stamps, ink and shapes.
    GUIAnnotationsManager* const managers[] = {&GetTextAnnotations(),  &GetTextMarkupAnnotations(),
                                               &GetLinkAnnotations(),  &GetWidgetAnnotations(),
                                               &GetStampAnnotations(), &GetInkAnnotations(),
                                               &GetShapeAnnotations()};
    std::set<const Core::Annotation*> shown;
    for (GUIAnnotationsManager* manager : managers) {
        for (const std::shared_ptr<GUIAnnotation>& object : manager->GetObjects()) {
            if (object != nullptr && object->GetAnnotation() != nullptr) {
                shown.insert(object->GetAnnotation().get());
            }
        }
        if (std::unique_ptr<Core::MultipleAction> moves =
                FitAnnotationsToPage(pageIndex, *manager)) {
            compound.Add(std::move(moves));
        }
    }
    // The managers hold objects only for pages that were laid out, and none for the kinds the
    // view does not show: the rest of the page's annotations would stay off the page.
    const PageBox box = BoxOf(*page);
    auto moves = std::make_unique<Core::MultipleAction>();
    for (const std::shared_ptr<Core::Annotation>& annotation :
         page->GetAnnotationsManager().GetAnnotations()) {
        if (annotation != nullptr && annotation->GetType() != Core::Annotation::kPopup &&
            !shown.contains(annotation.get())) {
            FitAnnotation(*moves, pageIndex, box, *annotation);
        }
    }
    if (!moves->IsEmpty()) {
        compound.Add(std::move(moves));
    }
}

bool DocumentView::ApplyPageMargins(const std::vector<int32_t>& pages,
                                    const std::array<float, 4>& margins) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return false;
    }
    ClearSelection();
    const size_t steps = document->GetUndoHistory().GetCount();
    PageMargins fit;
    fit.left = margins[0];
    fit.top = margins[1];
    fit.right = margins[2];
    fit.bottom = margins[3];
    PageMarginFit(*document, fit).Run(pages);
    return document->GetUndoHistory().GetCount() != steps;
}

bool DocumentView::SetPagesBackground(const std::vector<int32_t>& pages, uint32_t colour) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return false;
    }
    // The colour reference's blue, green and red, as the page's packed RGB.
    const uint32_t rgb = ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
    auto step = std::make_unique<Core::MultipleAction>();
    Core::PageRepository& repository = document->GetPageRepository();
    for (const int32_t pageIndex : pages) {
        if (pageIndex < 0 || pageIndex >= document->GetPageCount()) {
            continue;
        }
        // Loaded now when it was not: its content is what the background goes under.
        Core::Page* page = repository.GetLoadedPage(pageIndex);
        if (page == nullptr) {
            continue;
        }
        if (std::unique_ptr<Core::MultipleAction> background = page->BuildBackgroundAction(rgb)) {
            step->Add(std::move(background));
        }
        step->Add(std::make_unique<Core::UpdatePageAction>(pageIndex, &repository));
    }
    if (step->IsEmpty()) {
        return false;
    }
    step->Apply(*document);
    document->GetUndoHistory().Add(std::move(step));
    return true;
}

bool DocumentView::AddPageNumbers(const std::vector<int32_t>& pages,
                                  const PageNumberSettings& settings) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return false;
    }
    ClearSelection();
    const size_t steps = document->GetUndoHistory().GetCount();
    PageNumbering(*document, settings, [this] { SetMissingFontReported(true); }).Run(pages);
    return document->GetUndoHistory().GetCount() != steps;
}
