/*
 * Runs the commands that edit a document's pages. PagesAction::Execute is the frame: it finds the
 * active view, hands the page count and current page to the subclass's RunPageOperation, and
 * updates the view only when that returns true. The subclasses check permission first, then take
 * their values from a modal dialog or from a gallery's Params<int>, and finally ask the view or
 * its controller for the edit. Between commands, Update decides whether they are enabled, from the
 * view's state and the document's permissions.
 */
#include "app/commands/actions/pages_action.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/commands/actions/action_helpers.h"
#include "app/dialogs/command_dialogs/page_dialogs.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/document_view.h"
#include "common/logger/logger.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/page.h"
#include "engine/document/paper_sizes/paper_size.h"

namespace {

constexpr uint32_t kFileGroup = 2213;
constexpr uint32_t kSave = 57603;
constexpr uint32_t kEditGroup = 2234;
constexpr uint32_t kUndo = 57643;
constexpr uint32_t kRedo = 57644;
constexpr uint32_t kNavigationGroup = 2226;
constexpr uint32_t kGoToPage = 2314;
constexpr uint32_t kZoomGroup = 2216;
constexpr uint32_t kZoom = 2573;
// This and the next value are compared with the view's edit mode, while kPageFlipLayout is
// compared with its view type; the two number ranges are separate.
constexpr int32_t kClippingMode = 18;
constexpr int32_t kCropMode = 20;
constexpr int32_t kPageFlipLayout = 4;
// The paper table is in millimetres; the page commands have always used this factor.
constexpr double kPointsPerMillimetre = 2.834627;

// The pointer is borrowed: the local shared_ptr ends with this call, so the result is good only
// while something else keeps the controller and its document alive. Null when the view has no
// controller.
PDFDocument* DocumentOf(const DocumentView& view) {
    const std::shared_ptr<DocumentController> controller = view.GetDocument();
    return controller ? controller->GetDocument() : nullptr;
}

bool IsLoaded(const DocumentView& view) {
    const PDFDocument* document = DocumentOf(view);
    return document != nullptr && document->IsLoaded();
}

}  // namespace

// Dependents are named by the same group and command pair as in the registration rows, for example
// 2213 and 57603 for saving, so a number changed there must change here too.
PagesAction::PagesAction(bool annotationManagersActive, uint32_t kind, bool movesPages)
    : annotationManagersActive_(annotationManagersActive), kind_(kind) {
    AddDependent(kFileGroup, kSave);
    AddDependent(kEditGroup, kUndo);
    AddDependent(kEditGroup, kRedo);
    // Only commands passing movesPages also name the page box and the zoom; in the header these
    // are insert, move, delete and rotate.
    if (movesPages) {
        AddDependent(kNavigationGroup, kGoToPage);
        AddDependent(kZoomGroup, kZoom);
    }
}

void PagesAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        Refresh(parameters);
        return;
    }
    wxWindow* mainWindow = GetMainFrame();
    // False covers a cancelled dialog, a refused permission and unusable parameters alike. In each
    // case the view is left without a content change and only the refresh follows.
    if (!RunPageOperation(view->GetPageCount(), view->GetCurrentPage(), mainWindow, *view,
                          parameters)) {
        Refresh(parameters);
        return;
    }
    // Every page operation is one step of the history, which marks the document.
    view->SetAnnotationManagersActive(annotationManagersActive_);
    view->OnContentChanged();
}

// The null tests come first because the later terms dereference both pointers. Page edits are
// withheld during crop and clipping and in the page-flip layout.
bool PagesAction::IsOffered() const {
    const DocumentView* view = GetActiveDocumentView();
    const DocumentPermissions* permissions = GetActiveDocumentPermissions();
    return view != nullptr && permissions != nullptr && permissions->IsEnabled(kind_) &&
           view->GetEditMode() != kCropMode && view->GetEditMode() != kClippingMode &&
           view->GetViewType() != kPageFlipLayout;
}

// Kept apart from IsOffered because this check can offer the owner password, which belongs to
// running a command and not to a routine Update.
bool PagesAction::IsAllowed() const {
    DocumentPermissions* permissions = GetActiveDocumentPermissions();
    return permissions != nullptr && permissions->IsAllowed(kind_, true);
}

void PagesAction::Update(const ActionParams&) {
    SetEnabled(IsOffered());
}

bool InsertPageAction::RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                                        DocumentView& view, const ActionParams&) {
    const std::shared_ptr<DocumentController> controller = view.GetDocument();
    if (!controller || !IsAllowed()) {
        return false;
    }
    // The current page counts from 1 and the dialog takes an index from 0, so page 1 is passed as
    // 0. The other dialogs here are given the same shift.
    InsertPagesDialog dialog(pageCount, activePage - 1, mainWindow);
    if (dialog.ShowModal() != 1) {
        return false;
    }
    // The shared_ptr keeps the source document alive through the insertion and until its workers
    // have been stopped below.
    const std::shared_ptr<PDFDocument> source = dialog.GetSource();
    if (!source || !source->IsLoaded()) {
        return false;
    }
    const std::vector<int32_t>& chosen = dialog.GetPageList();
    // Copied element by element because the dialog lists signed page numbers and the controller is
    // given unsigned ones.
    const std::vector<uint32_t> pages(chosen.begin(), chosen.end());
    // Blank pages take the size of the page beside them.
    controller->InsertPages(*source, dialog.GetInsertAfter(), pages, dialog.IsBlankPage());
    source->StopPageWorkers();
    return true;
}

bool MovePageAction::RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                                      DocumentView& view, const ActionParams&) {
    if (!IsAllowed()) {
        return false;
    }
    RelocatePagesDialog dialog(pageCount, activePage - 1, mainWindow);
    // The && keeps the edit from running unless the dialog was accepted, and the edit's own result
    // then decides whether the command counts as a change.
    return dialog.ShowModal() == 1 && view.MovePages(dialog.GetPageList(), dialog.GetTarget());
}

bool DeletePageAction::RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                                        DocumentView& view, const ActionParams&) {
    if (!IsAllowed()) {
        return false;
    }
    DeletePagesDialog dialog(pageCount, activePage - 1, mainWindow);
    return dialog.ShowModal() == 1 && view.DeletePages(dialog.GetPageList());
}

bool RotatePageAction::RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                                        DocumentView& view, const ActionParams&) {
    PDFDocument* document = DocumentOf(view);
    if (document == nullptr || !document->IsLoaded() || !IsAllowed()) {
        return false;
    }
    // The current page's rotation is handed to the dialog, so a page that cannot be fetched ends
    // the command before anything is shown.
    const Core::Page* page = document->GetPage(activePage - 1);
    if (page == nullptr) {
        return false;
    }
    RotatePagesDialog dialog(pageCount, activePage - 1, page->GetRotate(), mainWindow);
    return dialog.ShowModal() == 1 && view.RotatePages(dialog.GetPageList(), dialog.GetAngle());
}

bool PageBackgroundAction::RunPageOperation(int32_t pageCount, int32_t activePage,
                                            wxWindow* mainWindow, DocumentView& view,
                                            const ActionParams&) {
    if (!IsAllowed()) {
        return false;
    }
    PageBackgroundDialog dialog(pageCount, activePage - 1, view.GetEngineDocument(), mainWindow);
    return dialog.ShowModal() == 1 &&
           view.SetPagesBackground(dialog.GetPageList(), dialog.GetColor());
}

bool PageSizeSetupAction::RunPageOperation(int32_t pageCount, int32_t activePage,
                                           wxWindow* mainWindow, DocumentView& view,
                                           const ActionParams&) {
    // The loaded test stands first, so no password is offered for a document that could not be
    // edited anyway.
    if (!IsLoaded(view) || !IsAllowed()) {
        return false;
    }
    PageSizeSetupDialog dialog(pageCount, activePage - 1, mainWindow);
    return dialog.ShowModal() == 1 &&
           view.ChangePageSizes(dialog.GetPageList(), dialog.GetWidth(), dialog.GetHeight());
}

bool PageSizeChangeAction::RunPageOperation(int32_t, int32_t activePage, wxWindow*,
                                            DocumentView& view, const ActionParams& parameters) {
    // The cast gives null when the command arrives without a Params<int>, for instance from a
    // caller that has no gallery value; the command then changes nothing.
    const auto* id = dynamic_cast<const Params<int>*>(&parameters);
    if (id == nullptr || !IsAllowed()) {
        return false;
    }
    const Core::PaperSize paper = Core::FindPaperById(id->value);
    // A negative id is the lookup's sign that no paper matched.
    if (paper.id < 0) {
        return false;
    }
    // Rounds to whole points: a width of 210 mm gives 210 * 2.834627 = 595.27 and so 595, and a
    // height of 297 mm gives 841.88 and so 842.
    const auto points = [](float millimetres) {
        return static_cast<float>(std::round(millimetres * kPointsPerMillimetre));
    };
    return view.ChangePageSizes({activePage - 1}, points(paper.width), points(paper.height));
}

bool PageMarginSetupAction::RunPageOperation(int32_t pageCount, int32_t activePage,
                                             wxWindow* mainWindow, DocumentView& view,
                                             const ActionParams&) {
    if (!IsLoaded(view) || !IsAllowed()) {
        return false;
    }
    PageMarginSetupDialog dialog(pageCount, activePage - 1, view.GetEngineDocument(), mainWindow);
    return dialog.ShowModal() == 1 &&
           view.ApplyPageMargins(dialog.GetPageList(), dialog.GetMargins());
}

bool PageMarginChangeAction::RunPageOperation(int32_t, int32_t activePage, wxWindow*,
                                              DocumentView& view, const ActionParams& parameters) {
    const auto* id = dynamic_cast<const Params<int>*>(&parameters);
    if (id == nullptr || !IsAllowed()) {
        return false;
    }
    const Core::MarginPreset preset = Core::FindMarginPreset(id->value);
    // A preset with command id 0 means that none matched, so 0 cannot serve as a real preset's id.
    if (preset.commandId == 0) {
        return false;
    }
    std::array<float, 4> margins{};
    for (size_t i = 0; i < margins.size(); ++i) {
        // The page edit takes points, 72 to the inch: a preset margin of 0.5 becomes 36.
        margins[i] = preset.margins[i] * 72.0f;
    }
    return view.ApplyPageMargins({activePage - 1}, margins);
}

bool PageNumberAction::RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                                        DocumentView& view, const ActionParams&) {
    if (!IsAllowed()) {
        return false;
    }
    // Unlike the other page dialogs, this one is given the view itself.
    PageNumberDialog dialog(pageCount, activePage - 1, &view, mainWindow);
    return dialog.ShowModal() == 1 &&
           view.AddPageNumbers(dialog.GetPageList(), dialog.GetSettings());
}

// Replaces the base rule with a stricter one. The document must be known to exist and be loaded
// before its caret is asked about a search, so the order of the terms matters.
void PageNumberAction::Update(const ActionParams&) {
    const DocumentView* view = GetActiveDocumentView();
    PDFDocument* document = view != nullptr ? DocumentOf(*view) : nullptr;
    SetEnabled(IsOffered() && document != nullptr && document->IsLoaded() &&
               !document->GetCaret().HasSearchRequest());
}
