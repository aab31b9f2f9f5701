#include "app/view/document_views/document_view.h"

#include <wx/app.h>

#include <memory>
#include <utility>

#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/annotations/markup_dialog_pool.h"
#include "app/annotations/markup_dialog_window.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/docking/pane_manager.h"
#include "app/shell/ui_images/cursor.h"
#include "app/view/document_views/background_pictures.h"
#include "app/view/document_views/raster_reference.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
// The overlays' closer takes them as layered windows, which needs their whole classes.
#include "app/view/overlay/fullscreen_navigation_dialog.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page_workers.h"
#include "platform/shell_folders/shell_folders.h"

namespace {

constexpr uint32_t kSetupGroup = 2613;
constexpr uint32_t kFormDataGroup = 2617;
constexpr uint32_t kViewRefreshedCommand = 2573;
constexpr uint32_t kRulerColour = 0xFFA4C3F0u;
constexpr char16_t kRulerFont[] = u"Tahoma";

// The process-wide request to pick a destination: the view that activates next switches to
// the destination tool.
uint8_t pickDestinationRequest = 0;
bool hostedViewer = false;

// The window system's mouse flags of the event: the left button, Shift and Ctrl.
uint32_t MouseFlags(const wxMouseEvent& event) {
    uint32_t flags = 0;
    if (event.LeftIsDown()) {
        flags |= DocumentView::kLeftButtonFlag;
    }
    if (event.ShiftDown()) {
        flags |= DocumentView::kShiftFlag;
    }
    if (event.ControlDown()) {
        flags |= DocumentView::kControlFlag;
    }
    return flags;
}

}  // namespace

DocumentView::DocumentView()
    : BaseDocumentView(nullptr, kFitPage, 1),
      pencil_(*this),
      caret_(*this),
      tabOrder_(GetWidgetAnnotations()),
      liveness_(std::make_shared<Liveness>(Liveness{this})),
      rasterReference_(std::make_unique<RasterReference>()) {
    ConnectAnnotationManagers();
}

DocumentView::~DocumentView() {
    // The search pane lets go of this view's results (and stops a search that reads them).
    PaneManager::Instance().OnDocumentClosed(this);
    Cursor::Instance().Detach(this);
    // Nothing the renderer posted reaches the view from here on.
    liveness_.reset();
    rendererConnection_.disconnect();
    if (document_ != nullptr) {
        document_->RemoveView(this);
    }
    activeTransformer_.reset();
    selection_.reset();
}

void DocumentView::SetHostedViewer(bool hosted) {
    hostedViewer = hosted;
}

bool DocumentView::IsHostedViewer() {
    return hostedViewer;
}

void DocumentView::SetPickDestinationRequest(bool requested) {
    pickDestinationRequest = requested ? 1 : 0;
}

bool DocumentView::Create(wxWindow* parent, PDFDocument* document,
                          const std::shared_ptr<DocumentController>& controller) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxHSCROLL | wxVSCROLL | wxALWAYS_SHOW_SB | wxWANTS_CHARS |
                              wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE,
                          wxS("Vorla PDF View"))) {
        return false;
    }
    Bind(wxEVT_PAINT, &DocumentView::OnPaint, this);
    Bind(wxEVT_SIZE, &DocumentView::OnSizeEvent, this);
    for (const wxEventTypeTag<wxScrollWinEvent>& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE}) {
        Bind(type, &DocumentView::OnScrollEvent, this);
    }
    Bind(wxEVT_MOUSEWHEEL, &DocumentView::OnMouseWheelEvent, this);
    Bind(wxEVT_KEY_DOWN, &DocumentView::OnKeyDownEvent, this);
    Bind(wxEVT_KEY_UP, &DocumentView::OnKeyUpEvent, this);
    Bind(wxEVT_CHAR, &DocumentView::OnCharEvent, this);
    Bind(wxEVT_SET_CURSOR, &DocumentView::OnSetCursorEvent, this);
    // The cursor set shows its cursors on the view under the mouse; a click gives the view
    // the keyboard.
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        Cursor::Instance().Attach(this);
        event.Skip();
    });
    // The left button, the moves and the leave go to the tool of the edit mode.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        SetFocus();
        // A click in the document ends what a slid-out pane left pending (its tab's mark).
        PaneManager::Instance().RunDeferredAction();
        // A press where no move was seen (the view came up under a pointer that stayed, as
        // in a tab opened or switched to) is first a move there: the widgets and tools take
        // a press only where the pointer entered them.
        const POINT point{event.GetX(), event.GetY()};
        if (point.x != lastMousePoint_.x || point.y != lastMousePoint_.y)
            OnMouseMove(MouseFlags(event) & ~kLeftButtonFlag, point);
        OnLButtonDown(MouseFlags(event), point);
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        OnLButtonDblClk(MouseFlags(event), POINT{event.GetX(), event.GetY()});
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        OnMouseMove(MouseFlags(event), POINT{event.GetX(), event.GetY()});
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        OnLButtonUp(MouseFlags(event), POINT{event.GetX(), event.GetY()});
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        // A captured mouse leaves nothing: the drag goes on outside the window.
        if (!HasCapture()) {
            OnMouseLeave();
        }
        event.Skip();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        // The release never comes: the drag ends where the pointer was last seen.
        OnLButtonUp(0, lastMousePoint_);
    });
    // The right button opens the context menu of the tool; its Paste puts a picture where the
    // button was pressed.
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
        SetFocus();
        RecordContextMenuPoint(POINT{event.GetPosition().x, event.GetPosition().y});
        OnRButtonDown(MouseFlags(event), POINT{event.GetX(), event.GetY()});
    });
    Cursor::Instance().Attach(this);
    // The middle button does nothing in the view.
    Bind(wxEVT_MIDDLE_DOWN, [](wxMouseEvent&) {});
    Bind(wxEVT_MIDDLE_UP, [](wxMouseEvent&) {});

    document_ = document;
    if (document_ != nullptr) {
        document_->AddView(this);
    }
    SetDocumentController(controller);
    if (controller && document_ != nullptr) {
        controller->SetDocument(document_);
    }
    return true;
}

void DocumentView::OnSetCursorEvent(wxSetCursorEvent& event) {
    Cursor& cursors = Cursor::Instance();
    cursors.Attach(this);
    cursors.Reapply();
    event.SetCursor(cursors.GetCurrentCursor());
}

void DocumentView::OnInitialUpdate() {
    toolTip_.Create(this);
    toolTip_.Hide();
    if (!hostedViewer) {
        GetRulers().SetAppearance(kRulerColour, kRulerFont);
    }
    Refresh();
    // The tool's cursor, and the keyboard for the document just opened.
    Cursor::Instance().Attach(this);
    Cursor::Instance().Set(editMode_ == kHand ? 5 : 0);
    SetFocus();
    Core::Document* document = GetEngineDocument();
    if (document == nullptr) {
        return;
    }
    // The renderer's thread only posts; the view, if it still exists then, repaints on the
    // GUI thread.
    std::weak_ptr<Liveness> weak = liveness_;
    rendererConnection_ = document->GetPageRenderer().ConnectRendered([weak] {
        if (wxTheApp == nullptr) {
            return;
        }
        wxTheApp->CallAfter([weak] {
            if (const std::shared_ptr<Liveness> alive = weak.lock()) {
                alive->view->Invalidate();
            }
        });
    });
}

void DocumentView::DetachDocument() {
    PaneManager::Instance().OnDocumentClosed(this);
    rendererConnection_.disconnect();
    if (document_ != nullptr) {
        document_->RemoveView(this);
    }
    document_ = nullptr;
    SetDocumentController(nullptr);
}

void DocumentView::LoadBackgroundPictures() {
    const std::filesystem::path folder = Platform::ProgramFile().parent_path();
    if (auto picture = BackgroundPictures::LoadPng(folder / BackgroundPictures::kPictureFile)) {
        BackgroundPictures::Picture() = std::move(picture);
    }
    if (auto strip = BackgroundPictures::LoadPng(folder / BackgroundPictures::kStripFile)) {
        BackgroundPictures::Strip() = std::move(strip);
    }
}

PDFDocument* DocumentView::GetPDFDocument() const {
    return document_;
}

Core::Document* DocumentView::GetEngineDocument() {
    Core::Document* document = BaseDocumentView::GetEngineDocument();
    if (document == nullptr && document_ != nullptr && document_->IsLoaded()) {
        return document_;
    }
    return document;
}

const Core::Document* DocumentView::GetEngineDocument() const {
    const Core::Document* document = BaseDocumentView::GetEngineDocument();
    if (document == nullptr && document_ != nullptr && document_->IsLoaded()) {
        return document_;
    }
    return document;
}

void DocumentView::Refresh() {
    ++refreshes_;
    BaseDocumentView::Refresh();
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateAction(kViewRefreshedCommand);
    selection_.reset();
    Core::Document* document = GetEngineDocument();
    PageManager& pages = GetPageManager();
    if (document != nullptr && document->IsLoaded()) {
        const int32_t count = document->GetPageCount();
        for (const std::shared_ptr<PageView>& pageView : pages.GetPageViews()) {
            if (pageView->PageIndex() >= 0 && pageView->PageIndex() < count) {
                document->GetPage(pageView->PageIndex());
            }
        }
    }
    // The pop-up notes' windows are made from the first update on, as notes open.
    if (markupDialogs_ == nullptr) {
        markupDialogs_ = std::make_shared<MarkupDialogsStore>(
            [this] { return MarkupDialogWindow::Make(*this); });
    }
    GUIAnnotationsManager* managers[] = {&GetLinkAnnotations(),       &GetTextAnnotations(),
                                         &GetTextMarkupAnnotations(), &GetWidgetAnnotations(),
                                         &GetStampAnnotations(),      &GetInkAnnotations(),
                                         &GetShapeAnnotations()};
    for (GUIAnnotationsManager* manager : managers) {
        manager->LoadAnnotations(pages, *this);
        manager->UpdatePageViews(pages);
    }
    registry.UpdateActions(kSetupGroup);
    registry.UpdateActions(kFormDataGroup);
}

bool DocumentView::KeepsPageContent(int32_t pageIndex) const {
    // The page of the object being moved keeps its content, also off screen.
    return activeTransformer_ && activeTransformer_->GetPageIndex() == pageIndex;
}

bool DocumentView::GetLayoutAnchor(int32_t& pageIndex, Math::Point& point) {
    // The engine's caret gives no line on screen yet, and no object can be selected: the page
    // manager's own anchor holds.
    (void)pageIndex;
    (void)point;
    return false;
}

void DocumentView::ClearSelection() {
    ++selectionClearings_;
    GetTextAnnotations().ClearSelection();
    GetTextMarkupAnnotations().ClearSelection();
    GetLinkAnnotations().ClearSelection();
    GetStampAnnotations().ClearSelection();
    GetInkAnnotations().ClearSelection();
    GetShapeAnnotations().ClearSelection();
    activeTransformer_.reset();
    GetLinkAnnotations().SetCurrent(nullptr);
    for (GUIMarkupAnnotationsManager* markups : MarkupManagers())
        markups->SetCurrent(nullptr);
    caret_.Hide();
    if (document_ != nullptr && document_->IsLoaded()) {
        document_->GetCaret().Detach();
    }
    if (GetDocument()) {
        ActionRegistry& registry = ActionRegistry::Instance();
        for (const uint32_t id : {2584u, 2585u, 2574u, 2414u}) {
            registry.UpdateAction(id);
        }
        registry.UpdateActions(2234);
        registry.UpdateActions(2239);
        registry.UpdateAction(2599);
        registry.UpdateAction(2600);
    }
}

void DocumentView::OnActivateView(bool activate, DocumentView* activated, DocumentView*) {
    // The comments draw their callouts only in the active view.
    for (GUIMarkupAnnotationsManager* markups : MarkupManagers())
        markups->SetViewActive(activate);
    // The pop-up notes are the view's own: they leave with it and come back with it.
    if (markupDialogs_ != nullptr)
        markupDialogs_->PlaceAll();
    if (activated != nullptr) {
        SetAnnotationManagersActive(false);
        if (activate) {
            activated->Refresh();
        }
        if (pickDestinationRequest == 1) {
            // The destination tool comes with the link tools; until then the request stays.
            previousEditMode_ = editMode_;
        }
    }
    if (GetDocument()) {
        ActionRegistry::Instance().UpdateAll();
    }
}

void DocumentView::SetAnnotationManagersActive(bool active) {
    annotationManagersActive_ = active;
    GUIAnnotationsManager* managers[] = {&GetLinkAnnotations(),       &GetTextAnnotations(),
                                         &GetTextMarkupAnnotations(), &GetWidgetAnnotations(),
                                         &GetStampAnnotations(),      &GetInkAnnotations(),
                                         &GetShapeAnnotations()};
    for (GUIAnnotationsManager* manager : managers) {
        manager->Refresh(active);
    }
}

void DocumentView::SetCommentsHidden(bool hidden) {
    commentsHidden_ = hidden;
    ActionRegistry::Instance().UpdateActions(kSetupGroup);
}
