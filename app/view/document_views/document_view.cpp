#include "app/view/document_views/document_view.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "app/annotations/gui_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/annotations/markup_dialog_pool.h"
#include "app/annotations/markup_dialog_window.h"
#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/absent_font_dialog.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/docking/pane_manager.h"
#include "app/scripting/runtime/document_script_context.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/ui_images/cursor.h"
#include "app/view/document_views/background_pictures.h"
#include "app/view/document_views/raster_reference.h"
#include "app/view/document_views/text_existing_checker.h"
#include "app/view/layout/flipper_view.h"
#include "app/view/overlay/fullscreen_navigation_dialog.h"
#include "app/view/transform/image_transformer.h"
#include "app/view/transform/multi_selection_transformer.h"
#include "app/view/transform/text_block_transformer.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "common/strings/string_helpers.h"
#include "common/system/system_helpers.h"
#include "engine/base/geometry/math_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/page_workers.h"
#include "engine/document/structure/pdf_action_kinds.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/edit/actions/annotation_actions.h"
#include "engine/edit/actions/crop_action.h"
#include "engine/edit/actions/form_field_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/rollable_action.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/form_field.h"
#include "engine/forms/text_markup_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/render/graphics/cairo_surface.h"
#include "platform/scroll_bar/scroll_bar_code.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"
#include "vorla_version.h"

namespace {

constexpr uint32_t kNavigationGroup = 2226;
// The command group "&Text".
constexpr uint32_t kTextGroup = 2218;
// The command group "&Document View".
constexpr uint32_t kDocumentViewGroup = 2227;
constexpr uint32_t kSetupGroup = 2613;
constexpr uint32_t kFormDataGroup = 2617;
constexpr uint32_t kViewRefreshedCommand = 2573;
constexpr uint32_t kZoomInCommand = 2324;
constexpr uint32_t kZoomOutCommand = 2325;
constexpr uint32_t kToolGroup = 2234;
constexpr uint32_t kImagesGroup = 2239;
constexpr uint32_t kSaveCommand = 57603;
constexpr uint32_t kUndoCommand = 57643;
constexpr uint32_t kRedoCommand = 57644;
constexpr uint32_t kFullscreenCommand = 2323;
constexpr uint32_t kMissingFontCommand = 2681;
constexpr uint32_t kEditModeCommand = 2308;
// The permission to change the page content.
constexpr uint32_t kModifyContent = 8;
constexpr uint32_t kRulerColour = 0xFFA4C3F0u;
constexpr char16_t kRulerFont[] = u"Tahoma";
constexpr char16_t kRenderingError[] = u"Rendering error";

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
        OnLButtonDown(MouseFlags(event), POINT{event.GetX(), event.GetY()});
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

void DocumentView::GetClientSize(SIZE& size) {
    const wxSize client = wxWindow::GetClientSize();
    size = SIZE{client.GetWidth(), client.GetHeight()};
}

void DocumentView::GetScrollBarSizes(SIZE& size) {
    size = SIZE{wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this),
                wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this)};
    size.cx = std::max<int32_t>(size.cx, 0);
    size.cy = std::max<int32_t>(size.cy, 0);
}

void DocumentView::GetClientRect(RECT& rect) {
    const wxSize client = wxWindow::GetClientSize();
    rect = RECT{0, 0, client.GetWidth(), client.GetHeight()};
}

void DocumentView::CheckScrollBars(bool& hasHorizontal, bool& hasVertical) {
    hasHorizontal = horizontal_.shown && horizontal_.range > wxWindow::GetClientSize().GetWidth();
    hasVertical = vertical_.shown && vertical_.range > wxWindow::GetClientSize().GetHeight();
}

void DocumentView::SetZoom(float percent) {
    // The reader zooms its page beyond the fit; at or below it the spread stays fitted.
    if (flipper_) {
        flipper_->SetZoom(percent);
        percent = flipper_->GetZoom();
    }
    BaseDocumentView::SetZoom(percent);
    UpdateTools();
}

void DocumentView::SetRotation(uint16_t degrees) {
    BaseDocumentView::SetRotation(degrees);
    UpdateTools();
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

void DocumentView::Invalidate() {
    fullPaintPending_ = true;
    wxWindow::Refresh(false);
}

void DocumentView::InvalidateCaretBand(const RECT& band) {
    const wxRect rect(band.left, band.top, band.right - band.left, band.bottom - band.top);
    if (caretBandPending_) {
        const wxRect pending(caretBand_.left, caretBand_.top, caretBand_.right - caretBand_.left,
                             caretBand_.bottom - caretBand_.top);
        const wxRect both = pending.Union(rect);
        caretBand_ = RECT{both.GetLeft(), both.GetTop(), both.GetRight() + 1, both.GetBottom() + 1};
    } else {
        caretBand_ = band;
    }
    caretBandPending_ = true;
    wxWindow::RefreshRect(rect, false);
}

void DocumentView::Draw(Graphics::Surface& screen) {
    OnDraw(screen);
}

bool DocumentView::GetLayoutAnchor(int32_t& pageIndex, Math::Point& point) {
    // The engine's caret gives no line on screen yet, and no object can be selected: the page
    // manager's own anchor holds.
    (void)pageIndex;
    (void)point;
    return false;
}

void DocumentView::UpdateNavigationControls() {
    ActionRegistry::Instance().UpdateActions(kNavigationGroup);
}

void DocumentView::GoToPreviousPage() {
    SetAnnotationManagersActive(false);
    // The reader turns the sheet and shows its spread itself.
    if (flipper_) {
        flipper_->TurnBack();
        return;
    }
    BaseDocumentView::GoToPreviousPage();
}

void DocumentView::GoToNextPage() {
    SetAnnotationManagersActive(false);
    if (flipper_) {
        flipper_->TurnForward();
        return;
    }
    BaseDocumentView::GoToNextPage();
}

bool DocumentView::GoToPage(uint32_t pageNumber) {
    if (pageNumber == 0 || pageNumber > static_cast<uint32_t>(std::max(GetPageCount(), 0))) {
        return false;
    }
    // The reader turns to the page first; when it cannot, nothing else happens.
    if (flipper_ && !flipper_->TurnToPage(static_cast<int32_t>(pageNumber))) {
        return false;
    }
    SetAnnotationManagersActive(false);
    if (flipper_) {
        return true;
    }
    return BaseDocumentView::GoToPage(pageNumber);
}

void DocumentView::GoToPageLabel(const std::u16string& label) {
    SetAnnotationManagersActive(false);
    BaseDocumentView::GoToPageLabel(label);
}

void DocumentView::ApplyScrollbar(int orientation) {
    const bool horizontal = orientation == wxHORIZONTAL;
    const Bar& bar = horizontal ? horizontal_ : vertical_;
    const wxSize client = wxWindow::GetClientSize();
    const int page = horizontal ? client.GetWidth() : client.GetHeight();
    // A bar that the layout hides, or whose content fits, has no range: the toolkit hides it.
    const int range = bar.shown && bar.range > page ? bar.range : 0;
    SetScrollbar(orientation, range == 0 ? 0 : bar.position, range == 0 ? 0 : page, range, true);
}

void DocumentView::SetScrollPosition(int32_t bar, int32_t position) {
    Bar& target = bar == 0 ? horizontal_ : vertical_;
    target.position = position;
    ApplyScrollbar(bar == 0 ? wxHORIZONTAL : wxVERTICAL);
}

void DocumentView::UpdateScrollRanges(const SIZE& size) {
    const wxSize client = wxWindow::GetClientSize();
    if ((size.cx != horizontal_.range || NeedsResize()) && size.cx > client.GetWidth()) {
        horizontal_.range = size.cx;
    }
    if ((size.cy != vertical_.range || NeedsResize()) && size.cy > client.GetHeight()) {
        vertical_.range = size.cy;
    }
}

void DocumentView::SetScrollSizes(const SIZE& size) {
    if (size.cx == horizontal_.range && size.cy == vertical_.range && !NeedsResize()) {
        ApplyScrollbar(wxHORIZONTAL);
        ApplyScrollbar(wxVERTICAL);
        return;
    }
    horizontal_.range = size.cx;
    vertical_.range = size.cy;
    ApplyScrollbar(wxHORIZONTAL);
    ApplyScrollbar(wxVERTICAL);
}

void DocumentView::ShowHorizontalScrollBar(bool show) {
    horizontal_.shown = show;
    ApplyScrollbar(wxHORIZONTAL);
}

void DocumentView::ShowVerticalScrollBar(bool show) {
    vertical_.shown = show;
    ApplyScrollbar(wxVERTICAL);
}

void DocumentView::GetCursorClientPoint(POINT& point) {
    const wxPoint client = ScreenToClient(wxGetMousePosition());
    point = POINT{client.x, client.y};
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

void DocumentView::UpdateTools() {
    RefreshTransformer();
}

void DocumentView::RefreshTransformer() {
    if (!activeTransformer_) {
        return;
    }
    UpdateTransformerMatrix(activeTransformer_.get());
    activeTransformer_->UpdateAnchors();
    if (editMode_ == kClip) {
        clipping_.RefreshViewMatrix(*this);
    }
}

void DocumentView::UpdateTransformerMatrix(Transformer* transformer) {
    if (transformer == nullptr) {
        return;
    }
    // The first page view of the page, found without the manager's walking cursor, which the
    // painting loop that calls this is using.
    if (const std::shared_ptr<PageView> pageView =
            GetPageManager().PageViewOfPage(transformer->GetPageIndex())) {
        transformer->SetViewMatrix(GetPageViewMatrix(*pageView));
    }
}

void DocumentView::OnActivateView(bool activate, DocumentView* activated, DocumentView*) {
    // The comments draw their callouts only in the active view.
    for (GUIMarkupAnnotationsManager* markups : MarkupManagers())
        markups->SetViewActive(activate);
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

bool DocumentView::HasSelectedText() {
    Core::Document* document = GetEngineDocument();
    return document != nullptr && document->IsLoaded() && document->GetCaret().HasSelection();
}

bool DocumentView::CheckDeleteAllowed() {
    constexpr uint32_t kCutting = 7;
    constexpr uint32_t kFormFilling = 27;
    DocumentPermissions* permissions = GetEditPermissions();
    if (permissions == nullptr)
        return false;
    if (GetWidgetAnnotations().HasSelection())
        return permissions->IsAllowed(kFormFilling, true);
    if (editMode_ != kSelectText && HasSelectedText())
        return permissions->IsAllowed(kCutting, true);
    const int32_t kind = GetTransformerKind();
    if (IsTransformerActive() &&
        (kind == Transformer::kImage || kind == Transformer::kMultipleSelection))
        return permissions->IsAllowed(kCutting, true);
    return false;
}

bool DocumentView::CheckPasteAllowed() {
    constexpr uint32_t kPasting = 9;
    constexpr uint32_t kFormFilling = 27;
    constexpr int32_t kBitmap = 1;
    constexpr int32_t kMetafile = 2;
    constexpr int32_t kText = 3;
    DocumentPermissions* permissions = GetEditPermissions();
    Core::Document* document = GetEngineDocument();
    if (permissions == nullptr || document == nullptr || !document->IsLoaded())
        return false;
    const int32_t kind = ClipboardKind();
    if ((kind == kBitmap || kind == kMetafile) && editMode_ == kEdit)
        return permissions->IsAllowed(kPasting, true);
    if (kind != kText)
        return false;
    if (GetWidgetAnnotations().GetFocusedWidget() != nullptr)
        return permissions->IsAllowed(kFormFilling, true);
    if (document->GetCaret().IsPlaced() && editMode_ != kSelectText)
        return permissions->IsAllowed(kPasting, true);
    return false;
}

bool DocumentView::HasMultiSelection() const {
    const auto* group = dynamic_cast<const MultiSelectionTransformer*>(activeTransformer_.get());
    return group != nullptr && group->Count() > 1;
}

bool DocumentView::NeedsBackgroundRedraw() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return false;
    return document->GetCaret().HasSelection() || editMode_ == kClip ||
           TransformerNeedsBackground();
}

bool DocumentView::CanSetTabOrder() {
    Core::Document* document = GetEngineDocument();
    if (GetDocument() == nullptr || document == nullptr || !document->IsLoaded())
        return false;
    const GUIWidgetAnnotationsManager::Objects widgets = GetWidgetAnnotations().GetWidgets();
    for (const int32_t pageIndex : GetPageManager().LaidOutPages()) {
        int32_t shown = 0;
        for (const std::shared_ptr<GUIAnnotation>& widget : widgets) {
            const std::shared_ptr<Core::Annotation> annotation = widget->GetAnnotation();
            if (widget->GetPageIndex() == pageIndex && annotation != nullptr &&
                annotation->IsVisible() && !annotation->IsDeleted() &&
                dynamic_cast<const Core::WidgetAnnotation*>(annotation.get()) != nullptr &&
                ++shown > 1)
                return true;
        }
    }
    return false;
}

void DocumentView::OrderTabsAutomatically() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return;
    bool changed = false;
    for (const int32_t pageIndex : GetPageManager().LaidOutPages()) {
        Core::Page* page = document->GetPageRepository().GetLoadedPage(pageIndex);
        if (page != nullptr && TabOrderTool::PageOrder(*page).size() > 1)
            changed = TabOrderTool::OrderByPosition(*document, pageIndex) || changed;
    }
    if (changed)
        RefreshHistoryCommands();
    Invalidate();
}

void DocumentView::RefreshHistoryCommands() {
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateAction(kSaveCommand);
    registry.UpdateAction(kUndoCommand);
    registry.UpdateAction(kRedoCommand);
}

void DocumentView::CommitTabOrder() {
    Core::Document* document = GetEngineDocument();
    const bool committed = document != nullptr && tabOrder_.Commit(*document);
    tabOrder_.Reset();
    if (committed)
        RefreshHistoryCommands();
}

void DocumentView::OnDraw(Graphics::Surface& screen) {
    try {
        Core::Document* document = GetEngineDocument();
        SIZE client;
        GetClientSize(client);
        const Math::Size clientSize(static_cast<float>(client.cx), static_cast<float>(client.cy));
        Graphics::Surface& reference = RasterReferenceSurface();
        if (!GetSurface() && client.cx > 0 && client.cy > 0) {
            SetSurface(
                std::shared_ptr<Graphics::Surface>(reference.CreateCompatibleSurface(clientSize)));
        }
        if (document == nullptr || !document->IsLoaded() || !GetSurface()) {
            DrawViewBackground(screen);
            return;
        }
        Graphics::Surface& back = *GetSurface();
        if (NeedsResize()) {
            SetNeedsResize(false);
            back.Resize(clientSize, &reference);
            SetNeedsFullRedraw(true);
        }
        // The reader's spread changes its cells at every turn: the background goes under each
        // frame.
        const bool toolNeedsBackground = NeedsBackgroundRedraw() || flipper_ != nullptr;
        if (NeedsFullRedraw() || toolNeedsBackground) {
            SetNeedsFullRedraw(false);
            // Without its picture the background draws nothing: the cells the reader's last
            // spread used would keep their pages.
            if (flipper_)
                back.Clear(0xFF000000u);
            DrawViewBackground(back);
        }

        if (flipper_ && flipper_->PaintsItself()) {
            // A sheet is lifted or a page zoomed: the reader paints the frame itself.
            flipper_->Draw(reference, back);
            RECT rect;
            GetClientRect(rect);
            Math::Matrix placement;
            placement.Translate(static_cast<float>(rect.left), static_cast<float>(rect.top), false);
            back.CopyTo(screen, clientSize, placement, placement);
            ++presentedFrames_;
            return;
        }

        PageManager& pages = GetPageManager();
        const float zoom = GetZoom();
        const auto angle = static_cast<float>(GetRotation());
        const int32_t count = document->GetPageCount();
        auto pageOf = [&](const PageView& pageView) -> Core::Page* {
            const int32_t index = pageView.PageIndex();
            return index >= 0 && index < count ? document->GetPage(index) : nullptr;
        };

        // Pass 1: the rasters the page views need, each accounted against the budget.
        while (const std::shared_ptr<PageView> pageView = pages.PendingPageView()) {
            pages.RequestRasterAccounting();
            if (Core::Page* page = pageOf(*pageView)) {
                Math::Rectangle region = pageView->VisibleRectangle();
                const Math::Rectangle& whole = pageView->PageRectangle();
                region.Offset(-whole.left, -whole.top);
                region.RoundOut();
                page->RequestRender(reference, zoom, angle, region);
            }
            pages.AccountPendingRaster();
        }

        // Pass 2: the pages with their frames, rasters and engine annotations.
        for (std::shared_ptr<PageView> pageView = pages.FirstPageView(); pageView;
             pageView = pages.NextPageView()) {
            Core::Page* page = pageOf(*pageView);
            if (page == nullptr) {
                continue;
            }
            // Pages stand on whole pixels, so that their rasters are copied one to one.
            Math::Rectangle whole = pageView->PageRectangle();
            Math::Rectangle visible = pageView->VisibleRectangle();
            const float dx = static_cast<float>(Math::RoundToInt32(whole.left)) - whole.left;
            const float dy = static_cast<float>(Math::RoundToInt32(whole.top)) - whole.top;
            whole.Offset(dx, dy);
            visible.Offset(dx, dy);
            DrawPageFrame(whole);
            FillPage(visible);
            page->Draw(back, zoom, angle, visible, whole.LeftTop());
            if (page->GetLoadState() == Core::Page::Loaded) {
                Math::Matrix placement;
                placement.Translate(whole.left, whole.top, false);
                // Hidden comments leave the page's annotations undrawn.
                // The links are the link manager's to draw, with their pressed feedback.
                // So are the comments that have on-screen objects.
                if (!commentsHidden_)
                    page->DrawAnnotations(back, zoom, angle, placement, false, false,
                                          Core::Page::kUnmanagedMarkups);
                page->DrawSelection(back, whole);
            }
        }

        // The on-screen annotation objects: form fields always, the comments unless hidden.
        GetWidgetAnnotations().Draw(back);
        if (!commentsHidden_) {
            GetLinkAnnotations().Draw(back);
            GetTextAnnotations().Draw(back);
            GetTextMarkupAnnotations().Draw(back);
            GetStampAnnotations().Draw(back);
            GetInkAnnotations().Draw(back);
            GetShapeAnnotations().Draw(back);
        }
        if (editMode_ == kTabOrder) {
            tabOrder_.Draw(back, *this);
        }

        // Pass 3: the tools on their pages.
        for (std::shared_ptr<PageView> pageView = pages.FirstPageView(); pageView;
             pageView = pages.NextPageView()) {
            if (activeTransformer_ && activeTransformer_->GetPageIndex() == pageView->PageIndex() &&
                editMode_ != kSelectText) {
                UpdateTransformerMatrix(activeTransformer_.get());
                activeTransformer_->Paint(back);
            }
            if (clipping_.GetPageIndex() == pageView->PageIndex()) {
                clipping_.RefreshViewMatrix(*this);
                clipping_.Draw(back, pages);
            }
        }
        if (selection_) {
            selection_->Draw(back, pages);
        }
        if (!commentsHidden_) {
            DrawSelectedLinkFrame(back);
            DrawSelectedMarkupFrame(back);
        }
        if (flipper_) {
            flipper_->DrawButtons(back);
        }
        if (paintHook_) {
            paintHook_();
        }

        // The rulers around the current page, unless hosted.
        if (!hostedViewer) {
            const std::shared_ptr<PageView> current = pages.PageViewOfPage(GetCentralPage() - 1);
            if (current) {
                GetRulers().Update(static_cast<uint32_t>(client.cx),
                                   static_cast<uint32_t>(client.cy), current->PageRectangle(),
                                   current->VisibleRectangle(), zoom, 1);
                GetRulers().Draw(back, screen, Math::Matrix());
            }
        }

        // One copy of the complete frame.
        RECT rect;
        GetClientRect(rect);
        Math::Matrix placement;
        placement.Translate(static_cast<float>(rect.left), static_cast<float>(rect.top), false);
        back.CopyTo(screen, clientSize, placement, placement);
        ++presentedFrames_;
    } catch (const Core::CCore_Exception& error) {
        // The window keeps what it showed; GTK wants the damaged area painted, so the last
        // complete frame is presented again.
        Logger::Instance().WriteLine(u"paint left out: " + Platform::Utf8::Decode(error.what()));
        if (const std::shared_ptr<Graphics::Surface>& back = GetSurface()) {
            SIZE client;
            GetClientSize(client);
            back->CopyTo(screen,
                         Math::Size(static_cast<float>(client.cx), static_cast<float>(client.cy)),
                         Math::Matrix(), Math::Matrix());
        }
    } catch (const std::exception&) {
        ReportFailure();
    }
}

void DocumentView::ReportFailure() {
    // A modal loop inside a paint would paint again and stack the messages: the message shows
    // once the paint has returned, one at a time.
    if (failurePending_) {
        return;
    }
    failurePending_ = true;
    std::weak_ptr<Liveness> weak = liveness_;
    CallAfter([weak] {
        const std::shared_ptr<Liveness> alive = weak.lock();
        if (!alive) {
            return;
        }
        DocumentView* view = alive->view;
        if (view->failureReporter_) {
            view->failureReporter_(kRenderingError);
        }
        if (weak.lock()) {
            view->failurePending_ = false;
        }
    });
}

Graphics::Surface& DocumentView::RasterReferenceSurface() {
    return rasterReference_->For(*this);
}

void DocumentView::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    wxGraphicsContext* context = dc.GetGraphicsContext();
    auto* cairo = context != nullptr ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    if (cairo == nullptr) {
        return;
    }
    const wxSize client = wxWindow::GetClientSize();
    const Math::Size clientSize(static_cast<float>(client.GetWidth()),
                                static_cast<float>(client.GetHeight()));
    const wxRect damaged = GetUpdateRegion().GetBox();
    const wxRect band(caretBand_.left, caretBand_.top, caretBand_.right - caretBand_.left,
                      caretBand_.bottom - caretBand_.top);
    const std::shared_ptr<Graphics::Surface>& back = GetSurface();
    if (caretBandPending_ && !fullPaintPending_ && !NeedsResize() && back &&
        band.Contains(damaged)) {
        // Only the caret changed: its band of the last frame, none of the passes.
        caretBandPending_ = false;
        ++caretPaints_;
        cairo_save(cairo);
        cairo_rectangle(cairo, band.GetX(), band.GetY(), band.GetWidth(), band.GetHeight());
        cairo_clip(cairo);
        Graphics::CairoSurface screen(cairo, clientSize);
        back->CopyTo(screen, clientSize, Math::Matrix(), Math::Matrix());
        cairo_restore(cairo);
    } else {
        fullPaintPending_ = false;
        caretBandPending_ = false;
        ++fullPaints_;
        Graphics::CairoSurface screen(cairo, clientSize);
        Draw(screen);
    }
    DrawPencilStrokes(cairo);
    if (caret_.IsActive() && caret_.IsDrawn()) {
        // The line inverts what lies under it.
        const POINT from = caret_.GetPixelFrom();
        const POINT to = caret_.GetPixelTo();
        cairo_save(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cairo, 1.0, 1.0, 1.0);
        cairo_set_line_width(cairo, 1.0);
        cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
        cairo_move_to(cairo, from.x + 0.5, from.y);
        cairo_line_to(cairo, to.x + 0.5, to.y + (to.y == from.y ? 1 : 0));
        cairo_stroke(cairo);
        cairo_restore(cairo);
    }
}

void DocumentView::DrawPencilStrokes(void* target) {
    const std::vector<std::vector<POINT>> strokes = pencil_.WindowStrokes();
    if (strokes.empty() || pencil_.PenWidth() <= 0)
        return;
    auto* cairo = static_cast<cairo_t*>(target);
    const uint32_t color = static_cast<uint32_t>(pencil_.GetParams().Color);
    cairo_save(cairo);
    cairo_set_source_rgb(cairo, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                         ((color >> 16) & 0xFF) / 255.0);
    cairo_set_line_width(cairo, pencil_.PenWidth());
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    for (const std::vector<POINT>& stroke : strokes) {
        if (stroke.size() < 2)
            continue;
        cairo_move_to(cairo, stroke.front().x, stroke.front().y);
        for (size_t i = 1; i < stroke.size(); ++i)
            cairo_line_to(cairo, stroke[i].x, stroke[i].y);
        cairo_stroke(cairo);
    }
    cairo_restore(cairo);
}

void DocumentView::OnSizeEvent(wxSizeEvent& event) {
    event.Skip();
    const wxSize client = wxWindow::GetClientSize();
    OnSize(client.GetWidth(), client.GetHeight());
    // The switch to full screen makes the bars before the frame has its new size: they follow
    // the view to where it ends up.
    PlaceFullscreenOverlays();
}

void DocumentView::OnSize(int32_t width, int32_t height) {
    SetNeedsResize(true);
    if (flipper_)
        flipper_->Resize(static_cast<float>(width), static_cast<float>(height));
    if (!GetPageManager().IsLayoutInProgress()) {
        Refresh();
        UpdateCaretPosition();
    }
}

int32_t DocumentView::HorizontalLineStep(float zoom) {
    return static_cast<int32_t>(zoom * 0.1f);
}

float DocumentView::VerticalLineStep(float zoom) {
    return std::max(1.0f, 100.0f / std::sqrt(zoom / 100.0f));
}

void DocumentView::OnHScroll(int32_t code, int32_t trackPosition) {
    const wxSize client = wxWindow::GetClientSize();
    const int32_t line = HorizontalLineStep(GetZoom());
    int32_t position = horizontal_.position;
    switch (code) {
        case 0:
            position -= line;
            break;
        case 1:
            position += line;
            break;
        case 2:
            position -= client.GetWidth();
            break;
        case 3:
            position += client.GetWidth();
            break;
        case 5:
            position = trackPosition;
            break;
        case 6:
            position = 0;
            break;
        case 7:
            position = horizontal_.range;
            break;
        default:
            break;
    }
    if (GetPageManager().ScrollHorizontally(position)) {
        SetAnnotationManagersActive(false);
        Refresh();
        UpdateCaretPosition();
        ActionRegistry::Instance().UpdateActions(kNavigationGroup);
    }
}

void DocumentView::OnVScroll(int32_t code, int32_t trackPosition) {
    const wxSize client = wxWindow::GetClientSize();
    const auto old = static_cast<float>(vertical_.position);
    const float line = VerticalLineStep(GetZoom());
    float position = old;
    switch (code) {
        case 0:
            position -= line;
            break;
        case 1:
            position += line;
            break;
        case 2:
            position -= static_cast<float>(client.GetHeight());
            break;
        case 3:
            position += static_cast<float>(client.GetHeight());
            break;
        case 5:
            position = static_cast<float>(trackPosition);
            break;
        case 6:
            position = 0.0f;
            break;
        case 7:
            position = static_cast<float>(vertical_.range);
            break;
        default:
            break;
    }
    position = std::max(position, 0.0f);
    auto target = static_cast<int32_t>(position);
    PageManager& pages = GetPageManager();
    if (!pages.ClampVerticalPosition(target) || target == static_cast<int32_t>(old)) {
        return;
    }
    pages.ScrollVertically(static_cast<int32_t>(old), target, code + 1);
    SetAnnotationManagersActive(false);
    Refresh();
    UpdateCaretPosition();
    ActionRegistry::Instance().UpdateActions(kNavigationGroup);
}

void DocumentView::OnScrollEvent(wxScrollWinEvent& event) {
    const int32_t code = Platform::ScrollBarCodeOf(event);
    if (event.GetOrientation() == wxHORIZONTAL) {
        OnHScroll(code, event.GetPosition());
    } else {
        OnVScroll(code, event.GetPosition());
    }
}

void DocumentView::OnMouseWheelEvent(wxMouseEvent& event) {
    SetKeyModifiers(event.ControlDown(), event.AltDown(), event.ShiftDown());
    const int delta = event.GetWheelRotation();
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL) {
        // A sideways wheel moves by horizontal lines.
        if (inputEnabled_ && delta != 0) {
            OnHScroll(delta > 0 ? 1 : 0, 0);
            toolTip_.Hide();
            return;
        }
        event.Skip();
        return;
    }
    if (!OnMouseWheel(delta, POINT{event.GetX(), event.GetY()})) {
        event.Skip();
    }
}

bool DocumentView::OnMouseWheel(int32_t delta, const POINT& clientPoint) {
    if (!inputEnabled_ || delta == 0 || wxTheApp == nullptr ||
        wxTheApp->GetTopWindow() == nullptr) {
        return false;
    }
    if (IsCtrlKeyDown()) {
        SetAnnotationManagersActive(false);
        ActionRegistry::Instance().ExecuteAction(delta > 0 ? kZoomInCommand : kZoomOutCommand);
    } else if (GetViewType() == 4) {
        if (delta > 0) {
            GoToPreviousPage();
        } else {
            GoToNextPage();
        }
    } else {
        const Math::Point client(static_cast<float>(clientPoint.x),
                                 static_cast<float>(clientPoint.y));
        if (const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client)) {
            Math::Point pagePoint;
            ClientToPage(pagePoint, client, *pageView);
            if (GetWidgetAnnotations().OnMouseWheel(static_cast<float>(delta) / 120.0f,
                                                    pagePoint)) {
                // A list or combo box scrolled.
                return true;
            }
        }
        OnVScroll(delta > 0 ? 0 : 1, 0);
    }
    toolTip_.Hide();
    return true;
}

void DocumentView::TakeModifiers(const wxKeyEvent& event) {
    SetKeyModifiers(event.ControlDown(), event.AltDown(), event.ShiftDown());
}

namespace {

// The virtual-key code of a toolkit key; 0 for keys the view does not know.
int32_t VirtualKeyOf(int wxKey) {
    switch (wxKey) {
        case WXK_BACK:
            return DocumentView::kKeyBack;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            return DocumentView::kKeyReturn;
        case WXK_SPACE:
        case WXK_NUMPAD_SPACE:
            return DocumentView::kKeySpace;
        case WXK_TAB:
        case WXK_NUMPAD_TAB:
            return DocumentView::kKeyTab;
        case WXK_SHIFT:
            return DocumentView::kKeyShift;
        case WXK_ESCAPE:
            return DocumentView::kKeyEscape;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            return DocumentView::kKeyPageUp;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            return DocumentView::kKeyPageDown;
        case WXK_END:
        case WXK_NUMPAD_END:
            return DocumentView::kKeyEnd;
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            return DocumentView::kKeyHome;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            return DocumentView::kKeyLeft;
        case WXK_UP:
        case WXK_NUMPAD_UP:
            return DocumentView::kKeyUp;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            return DocumentView::kKeyRight;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN:
            return DocumentView::kKeyDown;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
            return DocumentView::kKeyDelete;
        case WXK_F11:
            return DocumentView::kKeyF11;
        case WXK_WINDOWS_MENU:
        case WXK_MENU:
            return DocumentView::kKeyApps;
        default:
            break;
    }
    if (wxKey >= 'A' && wxKey <= 'Z') {
        return wxKey;
    }
    if (wxKey >= 'a' && wxKey <= 'z') {
        return wxKey - 'a' + 'A';
    }
    return 0;
}

}  // namespace

void DocumentView::OnKeyDownEvent(wxKeyEvent& event) {
    TakeModifiers(event);
    const int32_t key = VirtualKeyOf(event.GetKeyCode());
    // A movement or deletion key the view took ends here: passed on, an arrow key would move
    // the keyboard focus to the next window and Delete would become a character. The others go
    // on to become characters and the frame's shortcuts.
    const bool taken = key != 0 && OnKeyDown(key);
    // Space and Enter press form buttons and still become characters (typed into fields).
    if (!taken || (key >= kKeyA && key <= 'Z') || key == kKeySpace || key == kKeyReturn) {
        event.Skip();
    }
}

void DocumentView::OnKeyUpEvent(wxKeyEvent& event) {
    TakeModifiers(event);
    const int32_t key = VirtualKeyOf(event.GetKeyCode());
    if (key != 0) {
        OnKeyUp(key);
    }
    event.Skip();
}

void DocumentView::OnCharEvent(wxKeyEvent& event) {
    TakeModifiers(event);
    const wxChar character = event.GetUnicodeKey();
    if (character == WXK_NONE) {
        // A key without a character (an arrow the view left): nothing to type.
        event.Skip();
        return;
    }
    // Text selection swallows characters; otherwise the default handling follows.
    const bool swallowed = editMode_ == kSelectText;
    OnChar(static_cast<char16_t>(character));
    if (!swallowed) {
        event.Skip();
    }
}

void DocumentView::OnSetCursorEvent(wxSetCursorEvent& event) {
    Cursor& cursors = Cursor::Instance();
    cursors.Attach(this);
    cursors.Reapply();
    event.SetCursor(cursors.GetCurrentCursor());
}

bool DocumentView::OnKeyDown(int32_t key) {
    Core::Document* document = GetEngineDocument();
    if (!inputEnabled_ || document == nullptr || !document->IsLoaded()) {
        return false;
    }
    ActionRegistry& registry = ActionRegistry::Instance();
    bool taken = true;
    if (key == kKeyF11) {
        SetFullscreen(!IsFullScreen());
        registry.UpdateAction(kFullscreenCommand);
    } else if (key == kKeyEscape) {
        // Outside full screen the key is left to the others.
        taken = IsFullScreen();
        SetFullscreen(false);
        registry.UpdateAction(kFullscreenCommand);
    } else {
        // Full screen turns pages, Shift to the first or last; the key then goes on as well.
        if (!hostedViewer && IsFullScreen()) {
            const bool shift = IsShiftKeyDown();
            if (key == kKeyRight || key == kKeyDown) {
                if (shift) {
                    GoToPage(GetPageCount());
                } else {
                    GoToNextPage();
                }
            } else if (key == kKeyLeft || key == kKeyUp) {
                if (shift) {
                    GoToPage(1);
                } else {
                    GoToPreviousPage();
                }
            }
        }
        if (editMode_ == kSelectText) {
            if (!HandleCaretKey(*document, key)) {
                taken = HandleScrollKey(key);
            }
        } else if (GetWidgetAnnotations().OnKeyDown(key)) {
            Refresh();
        } else if (DeleteKey(*document, key)) {
        } else if (NudgeSelection(key)) {
        } else if (!HandleCaretKey(*document, key)) {
            taken = HandleScrollKey(key);
        }
    }
    registry.UpdateAction(2584);
    registry.UpdateAction(2585);
    registry.UpdateActions(kToolGroup);
    registry.UpdateAction(kSaveCommand);
    registry.UpdateAction(2414);
    registry.UpdateAction(2574);
    return taken;
}

void DocumentView::OnKeyUp(int32_t key) {
    if (!inputEnabled_) {
        return;
    }
    if (editMode_ != kSelectText && GetWidgetAnnotations().OnKeyUp(key)) {
        Refresh();
        ActionRegistry::Instance().UpdateAction(kSaveCommand);
        return;
    }
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    if (key == kKeyShift && caret_.IsActive()) {
        document->GetCaret().SetExtendSelection(false);
    }
    if (key == kKeyApps && document->GetCaret().IsPlaced()) {
        // The menu of the tool opens at the caret, as a right press there would: at the middle
        // of its line, which lies on the text (its top corner may fall outside the glyphs).
        const Math::Segment line = document->GetCaret().GetCaretSegment();
        Math::Point client;
        PageToClient(client,
                     Math::Point((line.start.x + line.end.x) / 2, (line.start.y + line.end.y) / 2),
                     CaretPageIndex(*document));
        // Halves away from zero, as std::lround rounds.
        OnRButtonDown(0, POINT{static_cast<int32_t>(std::lround(client.x)),
                               static_cast<int32_t>(std::lround(client.y))});
    }
}

bool DocumentView::HandleScrollKey(int32_t key) {
    switch (key) {
        case kKeyLeft:
            OnHScroll(0, 0);
            return true;
        case kKeyRight:
            OnHScroll(1, 0);
            return true;
        case kKeyUp:
            OnVScroll(0, 0);
            return true;
        case kKeyDown:
            OnVScroll(1, 0);
            return true;
        case kKeyHome:
        case kKeyEnd:
            SetAnnotationManagersActive(false);
            if (key == kKeyHome ? ShowDocumentStart() : ShowDocumentEnd()) {
                Refresh();
                UpdateCaretPosition();
                ActionRegistry::Instance().UpdateActions(kNavigationGroup);
            }
            return true;
        default:
            return false;
    }
}

const std::vector<DocumentView::CaretKey>& DocumentView::CaretKeys() {
    using C = Core::CCaret;
    static const std::vector<CaretKey> keys = {
        {kKeyLeft, &C::MoveLeft, &C::MoveWordLeft},
        {kKeyRight, &C::MoveRight, &C::MoveWordRight},
        {kKeyUp, &C::MoveUp, &C::MoveUp},
        {kKeyDown, &C::MoveDown, &C::MoveDown},
        {kKeyHome, &C::MoveLineStart, &C::MoveBlockStart},
        {kKeyEnd, &C::MoveLineEnd, &C::MoveBlockEnd},
        {kKeyPageUp, nullptr, &C::MovePageStart},
        {kKeyPageDown, nullptr, &C::MovePageEnd},
    };
    return keys;
}

const DocumentView::CaretKey* DocumentView::FindCaretKey(int32_t key) {
    for (const CaretKey& entry : CaretKeys()) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

int32_t DocumentView::CaretPageIndex(Core::Document& document) const {
    // A header/footer text frame comes with the header and footer edits; until then the page
    // is the caret's.
    return document.GetCaret().GetCaretPageIndex();
}

bool DocumentView::HandleCaretKey(Core::Document& document, int32_t key) {
    const std::shared_ptr<DocumentController> controller = GetDocument();
    if ((key == kKeyBack || key == kKeyDelete) && controller &&
        !controller->GetPermissions().IsAllowed(kModifyContent, true)) {
        return true;
    }
    Core::CCaret& caret = document.GetCaret();
    if (!caret.IsPlaced()) {
        return false;
    }
    if (key == kKeyShift) {
        caret.SetExtendSelection(true);
        return true;
    }
    const bool ctrl = IsCtrlKeyDown();
    if (ctrl && key == kKeyA) {
        caret.SelectBlock();
    } else if (ctrl && key == kKeyD) {
        caret.CollapseSelection();
    } else if (const CaretKey* entry = FindCaretKey(key)) {
        if (const CaretMove move = ctrl ? entry->withCtrl : entry->plain) {
            (caret.*move)();
        }
    } else if (key == kKeyBack || key == kKeyDelete) {
        if (editMode_ != kSelectText) {
            if (key == kKeyBack) {
                caret.BackspaceKey();
            } else {
                caret.DeleteKey();
            }
            document.SetModified();
        }
        if (key == kKeyDelete && !caret.IsPlaced()) {
            activeTransformer_.reset();
            caret_.Hide();
            Invalidate();
            return true;
        }
    } else {
        return true;
    }
    AttachTextTransformer(document, CaretPageIndex(document), true);
    ScrollCaretIntoView();
    Refresh();
    UpdateCaretPosition();
    ActionRegistry::Instance().UpdateAction(2599);
    ActionRegistry::Instance().UpdateAction(2600);
    return true;
}

bool DocumentView::IsInsertableCharacter(char16_t character, bool ctrl, bool alt) {
    return !ctrl && !alt && character != kKeyBack && character != kKeyEscape;
}

void DocumentView::OnChar(char16_t character) {
    if (editMode_ == kSelectText) {
        return;
    }
    try {
        if (GetWidgetAnnotations().OnChar(character)) {
            Refresh();
            // The field's typing can be undone, cut and copied now.
            ActionRegistry::Instance().UpdateActions(kToolGroup);
            ActionRegistry::Instance().UpdateAction(kSaveCommand);
            return;
        }
    } catch (const Core::AbsentProperSystemFontException&) {
        SetMissingFontReported(true);
    }
    Core::Document* document = GetEngineDocument();
    const std::shared_ptr<DocumentController> controller = GetDocument();
    if (document == nullptr || !document->IsLoaded() || !caret_.IsActive() ||
        !IsInsertableCharacter(character, IsCtrlKeyDown(), IsAltKeyDown()) ||
        (controller && !controller->GetPermissions().IsAllowed(kModifyContent, true))) {
        return;
    }
    bool missingGlyph = false;
    try {
        document->GetCaret().TypeCharacter(character);
    } catch (const Core::AbsentProperSystemFontException&) {
        missingGlyph = true;
    }
    document->SetModified();
    ActionRegistry::Instance().UpdateActions(kToolGroup);
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    AttachTextTransformer(*document, CaretPageIndex(*document), true);
    // Reported once the caret's block and font are taken note of: doing so resets the report
    // when they are new, which would hide it at the first key typed into a block.
    if (missingGlyph)
        SetMissingFontReported(true);
    ScrollCaretIntoView();
    Refresh();
    UpdateCaretPosition();
    // Told once the page shows what was typed; the notice keeps itself away when asked to.
    if (missingGlyph)
        AbsentProperSysFontDlg().DoModal();
}

void DocumentView::UpdateCaretPosition() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || !document->GetCaret().IsPlaced()) {
        caret_.Hide();
        return;
    }
    Core::CCaret& caret = document->GetCaret();
    const int32_t pageIndex = CaretPageIndex(*document);
    const Math::Segment line = caret.GetCaretSegment();
    Math::Point top;
    Math::Point bottom;
    PageToClient(top, line.start, pageIndex);
    PageToClient(bottom, line.end, pageIndex);
    caret_.MoveTo(top, bottom);
    if (!caret_.IsActive()) {
        caret_.Show();
    }
    // The font at the caret of the active view shows in the ribbon's font commands.
    if (GetActiveDocumentView() == this) {
        MainFrame::ShowFontAttributes(caret.GetFontAttributes());
    }
}

void DocumentView::AttachTextTransformer(Core::Document& document, int32_t pageIndex,
                                         bool activate) {
    // The caret's text block gets its frame; the caret's block and font are followed for the
    // missing-font report.
    if (activate) {
        Core::CCaret& caret = document.GetCaret();
        const int32_t block = caret.GetCaretBlockIndex();
        auto* framed = dynamic_cast<TextBlockTransformer*>(activeTransformer_.get());
        if (caret.IsPlaced() && caret.GetRepository() == &document.GetPageRepository() &&
            block >= 0 && pageIndex >= 0 &&
            (framed == nullptr || framed->GetBlockIndex() != block ||
             framed->GetPageIndex() != pageIndex) &&
            (!activeTransformer_ || !activeTransformer_->IsDragging())) {
            activeTransformer_ = std::make_unique<TextBlockTransformer>(
                document, &document.GetPageRepository(), pageIndex, block);
        }
        if (activeTransformer_ && !activeTransformer_->IsActive() &&
            dynamic_cast<TextBlockTransformer*>(activeTransformer_.get()) != nullptr) {
            activeTransformer_->SetActive(true);
        }
        UpdateTools();
        const Core::FontFamilyHandle font = caret.GetFontAttributes().family;
        if (block != lastCaretBlock_ || !(font == lastCaretFont_)) {
            lastCaretBlock_ = block;
            lastCaretFont_ = font;
            SetMissingFontReported(false);
        }
    }
    Invalidate();
}

POINT DocumentView::CaretScrollOffset(const Math::Point& top, const Math::Point& bottom,
                                      const SIZE& client) {
    POINT offset{0, 0};
    const auto w = static_cast<float>(client.cx);
    const auto h = static_cast<float>(client.cy);
    if (top.x < 15.0f) {
        offset.x = static_cast<int32_t>(top.x) - 15;
    } else if (top.x > w - 15.0f) {
        offset.x = static_cast<int32_t>(top.x) - client.cx + 15;
    }
    if (top.y < 10.0f) {
        offset.y = static_cast<int32_t>(top.y) - 10;
    } else if (bottom.y > h - 15.0f) {
        offset.y = static_cast<int32_t>(bottom.y) - client.cy + 10;
    }
    return offset;
}

void DocumentView::ScrollCaretIntoView() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    const int32_t pageIndex = CaretPageIndex(*document);
    if (pageIndex == -1) {
        return;
    }
    if (!GetPageManager().IsPageLaidOut(pageIndex)) {
        ScrollToCaret();
        return;
    }
    const Math::Segment line = document->GetCaret().GetCaretSegment();
    Math::Point top;
    Math::Point bottom;
    PageToClient(top, line.start, pageIndex);
    PageToClient(bottom, line.end, pageIndex);
    SIZE client;
    GetClientSize(client);
    const POINT offset = CaretScrollOffset(top, bottom, client);
    if (offset.x != 0 || offset.y != 0) {
        SetAnnotationManagersActive(false);
        GetPageManager().ScrollBy(offset.x, offset.y);
        Refresh();
    }
}

int32_t DocumentView::ScrollToCaret() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return -1;
    }
    const int32_t pageIndex = CaretPageIndex(*document);
    if (pageIndex == -1) {
        return -1;
    }
    const Math::Segment line = document->GetCaret().GetCaretSegment();
    const Math::Point target(line.start.x, line.start.y + (line.end.y - line.start.y) * 0.5f);
    ScrollToPagePoint(pageIndex, target, true);
    return pageIndex;
}

bool DocumentView::QuickFind(const std::u16string& text, bool backward) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return false;
    }
    // The hand does not select: the text selection tool takes over for the search.
    bool switched = false;
    if (editMode_ == kHand) {
        ActionRegistry::Instance().ExecuteAction(2307);
        switched = true;
    }
    Core::CCaret& caret = document->GetCaret();
    caret.SetFindStartPage(GetCentralPage() - 1);
    ClearSelection();
    caret.SetFindBackward(backward);
    const bool found = caret.QuickFind(text, backward);
    caret.SetFindBackward(false);
    if (found) {
        ScrollCaretIntoView();
        // In the editing tool the found text's block opens for editing.
        if (IsEditMode())
            AttachTextTransformer(*document, CaretPageIndex(*document), true);
        Invalidate();
        UpdateCaretPosition();
        // The found text is selected: copy and cut are offered for it.
        ActionRegistry::Instance().UpdateActions(kToolGroup);
        return true;
    }
    if (switched) {
        SetEditMode(previousEditMode_);
    }
    Message::Show(u"" VORLA_PRODUCT_NAME, Localization::LoadText(243), 1, 0, GetMainFrame());
    UpdateCaretPosition();
    return false;
}

namespace {

// The program runs hidden for a viewer host.
bool IsHiddenMode() {
    const Application* application = GetApplication();
    return application != nullptr && application->hideMode;
}

}  // namespace

void DocumentView::SetFullscreen(bool fullscreen) {
    MainFrame* frame = GetMainFrame();
    if (frame == nullptr || IsHiddenMode() || frame->IsFullScreen() == fullscreen)
        return;
    frame->ToggleFullScreen();
    UpdateFullscreenOverlays();
    UpdateFullscreenNavigator();
    SetFocus();
}

bool DocumentView::IsFullScreen() const {
    const MainFrame* frame = GetMainFrame();
    return frame != nullptr && !IsHiddenMode() && frame->IsFullScreen();
}

void DocumentView::UpdateFullscreenOverlays() {
    const MainFrame* frame = GetMainFrame();
    const bool wanted = frame != nullptr && !IsHiddenMode() && frame->IsFullScreen() &&
                        GetViewType() == 4 && flipper_ && !flipper_->IsTurningPage();
    if (!wanted) {
        fullscreenNavigator_.reset();
        fullscreenExitBar_.reset();
        return;
    }
    if (!fullscreenNavigator_) {
        fullscreenNavigator_.reset(new FullscreenNavigationDialog(this, *this));
        fullscreenNavigator_->CreateSubstrate();
        fullscreenNavigator_->Show();
        PlaceFullscreenOverlays();
        // A bar made again after a turn shows the spread at once, not its template text.
        UpdateFullscreenNavigator();
    }
    fullscreenNavigator_->SetAlphaByDistance(400);
    if (!fullscreenExitBar_) {
        auto* exitBar = new FullscreenExitDialog(this);
        fullscreenExitBar_.reset(exitBar);
        exitBar->CreateSubstrate();
        exitBar->Show();
        PlaceFullscreenOverlays();
    }
    fullscreenExitBar_->SetAlphaByDistance(400);
}

void DocumentView::PlaceFullscreenOverlays() {
    // Windows' rectangles end one past their last pixel.
    const wxRect view = GetScreenRect();
    const int32_t right = view.x + view.width;
    const int32_t bottom = view.y + view.height;
    if (fullscreenNavigator_) {
        const wxSize size = fullscreenNavigator_->GetClientSize();
        fullscreenNavigator_->SetSize(view.x + (view.width - size.x) / 2, bottom - size.y - 40,
                                      size.x, size.y);
        fullscreenNavigator_->Refresh();
    }
    if (fullscreenExitBar_) {
        const wxSize size = fullscreenExitBar_->GetClientSize();
        fullscreenExitBar_->SetSize(right - size.x - 20, view.y + 20, size.x, size.y);
    }
}

void DocumentView::UpdateFullscreenNavigator() {
    if (!fullscreenNavigator_ || !flipper_)
        return;
    fullscreenNavigator_->SetLeftPageNumber(flipper_->GetLeftPage() + 1);
    fullscreenNavigator_->SetRightPageNumber(flipper_->GetRightPage() + 1);
}

void DocumentView::SetPageFlipMode(bool on) {
    if (on) {
        if (flipper_)
            return;
        layoutBeforeFlip_ = GetViewType();
        const int32_t page = GetCentralPage();
        // The reader's calls reach the view only while both exist.
        FlipperView::Listener listener;
        listener.pagesChanged = [this] { UpdateFullscreenNavigator(); };
        listener.turnEnded = [this] { UpdateFullscreenOverlays(); };
        if (GetViewType() != 4)
            SetViewType(4);
        flipper_ = std::make_shared<FlipperView>(*this, std::move(listener));
        flipper_->GoToPage(std::clamp(page, 1, std::max(GetPageCount(), 1)));
        SetEditMode(kHand);
        UpdateFullscreenOverlays();
        UpdateFullscreenNavigator();
        ActionRegistry::Instance().UpdateActions(kDocumentViewGroup);
        return;
    }
    if (!flipper_)
        return;
    const int32_t page = flipper_->GetCurrentPage() + 1;
    flipper_.reset();
    if (layoutBeforeFlip_ != 4) {
        SetViewType(layoutBeforeFlip_);
        GoToPage(static_cast<uint32_t>(page));
        layoutBeforeFlip_ = 4;
    }
    UpdateFullscreenOverlays();
    ActionRegistry::Instance().UpdateActions(kDocumentViewGroup);
}

bool DocumentView::IsFlipperBusy() {
    return flipper_ && flipper_->IsTurning();
}

int32_t DocumentView::GetCurrentPage() const {
    if (flipper_)
        return flipper_->GetCurrentPage() + 1;
    return BaseDocumentView::GetCurrentPage();
}

int32_t DocumentView::GetCentralPage() {
    if (flipper_)
        return std::min(flipper_->GetCurrentPage() + 1, GetPageCount());
    return BaseDocumentView::GetCentralPage();
}

bool DocumentView::FlipperMouse(int32_t kind, const POINT& point) {
    if (!flipper_ || editMode_ != kHand)
        return false;
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y);
    int32_t cursor = 0;
    if (kind == 0)
        cursor = flipper_->OnMouseDown(x, y);
    else if (kind == 1)
        cursor = flipper_->OnMouseMove(x, y);
    else
        cursor = flipper_->OnMouseUp(x, y);
    Cursor::Instance().Set(cursor);
    UpdateFullscreenOverlays();
    return true;
}

void DocumentView::OverlayCloser::operator()(LayeredWindow* overlay) const {
    if (overlay != nullptr)
        overlay->Retire();
}

void DocumentView::ZoomIn() {
    BaseDocumentView::ZoomIn();
    UpdateCaretPosition();
    UpdateTools();
}

void DocumentView::ZoomOut() {
    BaseDocumentView::ZoomOut();
    UpdateCaretPosition();
    UpdateTools();
}

void DocumentView::SetMissingFontReported(bool reported) {
    if (missingFontReported_ != reported) {
        missingFontReported_ = reported;
        ActionRegistry::Instance().UpdateAction(kMissingFontCommand);
    }
}

namespace {

bool CarriesAttributes(const Core::FontAttributes& attributes) {
    return !attributes.family.name.empty() || attributes.style != Core::kStyleMixed ||
           attributes.size > 0.0f || attributes.color.a != 0;
}

}  // namespace

void DocumentView::ApplyTextFormat(const Core::FontAttributes& change) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || !CarriesAttributes(change))
        return;
    // Straight to editing: leaving the tool through SetEditMode would let go of the caret.
    editMode_ = kEdit;
    Core::CCaret& caret = document->GetCaret();
    const int32_t entries = document->GetUndoHistory().GetPosition();
    auto* group = dynamic_cast<MultiSelectionTransformer*>(activeTransformer_.get());
    try {
        if (!caret.HasSelection() && group != nullptr) {
            caret.SetFontAttributesOfRanges(change, group->GetPages(),
                                            SelectedTextRanges(caret, false));
            group->Refresh();
        } else {
            // The selection, or the format typed next at the caret.
            caret.SetFontAttributes(change);
        }
    } catch (const Core::AbsentProperSystemFontException&) {
        SetMissingFontReported(true);
    }
    if (activeTransformer_)
        activeTransformer_->UpdateAnchors();
    // The font controls show the format now at the caret.
    ActionRegistry::Instance().UpdateActions(kTextGroup);
    if (document->GetUndoHistory().GetPosition() != entries)
        document->SetModified();
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    Refresh();
    UpdateCaretPosition();
}

void DocumentView::ChangeFontSize(bool grow) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return;
    Core::CCaret& caret = document->GetCaret();
    const int32_t entries = document->GetUndoHistory().GetPosition();
    try {
        if (auto* group = dynamic_cast<MultiSelectionTransformer*>(activeTransformer_.get())) {
            caret.ChangeFontSizeOfRanges(group->GetPages(), SelectedTextRanges(caret, false), grow);
            group->Refresh();
        } else {
            caret.ChangeFontSize(grow);
        }
    } catch (const Core::AbsentProperSystemFontException&) {
        SetMissingFontReported(true);
    }
    if (document->GetUndoHistory().GetPosition() != entries) {
        document->SetModified();
        ActionRegistry::Instance().UpdateAction(kSaveCommand);
        Refresh();
    }
}

void DocumentView::RefreshEditedPage() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return;
    document->SetModified();
    Invalidate();
}

void DocumentView::RefreshTextTransformer() {
    Core::Document* document = GetEngineDocument();
    if (document != nullptr && document->IsLoaded() && document->GetCaret().IsPlaced())
        AttachTextTransformer(*document, CaretPageIndex(*document), true);
}

void DocumentView::SelectTextInPages(const std::vector<int32_t>& pages) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || pages.empty())
        return;
    ClearSelection();
    const auto [lowest, highest] = std::minmax_element(pages.begin(), pages.end());
    const std::optional<std::pair<int32_t, int32_t>> range =
        TextExistingChecker::TextPageRange(*document, *lowest, *highest);
    if (!range) {
        Message::Show(u"" VORLA_PRODUCT_NAME, Localization::LoadText(2680), 1, 3, GetMainFrame());
        return;
    }
    const auto [first, last] = *range;
    document->GetCaret().SelectPages(first, last);
    ScrollToCaret();
    AttachTextTransformer(*document, CaretPageIndex(*document), true);
    Invalidate();
    UpdateCaretPosition();
    ActionRegistry::Instance().UpdateActions(kTextGroup);
    ActionRegistry::Instance().UpdateActions(kToolGroup);
}

void DocumentView::SetActiveTransformer(std::unique_ptr<Transformer> transformer) {
    activeTransformer_ = std::move(transformer);
}

Math::Point DocumentView::TransformerPagePoint(const wxPoint& client) {
    Math::Point page;
    ClientToPage(page, Math::Point(static_cast<float>(client.x), static_cast<float>(client.y)),
                 activeTransformer_->GetPageIndex());
    return page;
}

bool DocumentView::TransformerNeedsBackground() const {
    if (!activeTransformer_ || !activeTransformer_->IsActive()) {
        return false;
    }
    if (activeTransformer_->GetKind() == Transformer::kMultipleSelection) {
        return true;
    }
    // The frame shows where the image is clipped, over a background drawn anew.
    const auto* image = dynamic_cast<const ImageTransformer*>(activeTransformer_.get());
    return image != nullptr && image->GetImageElement()->params.clipping != nullptr;
}

Core::GraphicsObject* DocumentView::GetSelectedImage() const {
    const auto* image = dynamic_cast<const ImageTransformer*>(activeTransformer_.get());
    return image != nullptr ? image->GetImageElement() : nullptr;
}

void DocumentView::CommitCrop() {
    auto* crop = dynamic_cast<CropTransformer*>(activeTransformer_.get());
    Core::GraphicsObject* element = crop != nullptr ? crop->GetImageElement() : nullptr;
    Core::Document* document = GetEngineDocument();
    if (element == nullptr || document == nullptr ||
        (element->GetType() != Core::PageElement::kInlineImage &&
         element->GetType() != Core::PageElement::kRasterImage)) {
        return;
    }
    const int32_t page = crop->GetPageIndex();
    std::unique_ptr<Core::RollableAction> action;
    const Math::Matrix kept = crop->GetCropMatrix();
    if (kept != element->params.ctm) {
        action = std::make_unique<Core::CropAction>(page, crop->GetCropRectangle(), kept, *element);
    } else {
        action = std::make_unique<Core::DummyAction>(false, page);
    }
    action->Apply(*document);
    document->GetUndoHistory().Add(std::move(action));
    Invalidate();
}

void DocumentView::FinishCrop(bool keepImageFrame) {
    if (activeTransformer_ && activeTransformer_->IsActive()) {
        if (const auto* crop = dynamic_cast<const CropTransformer*>(activeTransformer_.get())) {
            if (crop->GetCropMatrix() != crop->GetImageElement()->params.ctm) {
                CommitCrop();
            }
        }
        Core::GraphicsObject* element = GetSelectedImage();
        Core::Document* document = GetEngineDocument();
        if (keepImageFrame && element != nullptr && document != nullptr) {
            const int32_t page = activeTransformer_->GetPageIndex();
            // The crop frame lets go of the image's preview before the image frame takes it.
            activeTransformer_.reset();
            auto frame = std::make_unique<ImageTransformer>(*document, page, *element, true);
            frame->SetActive(true);
            activeTransformer_ = std::move(frame);
        } else {
            activeTransformer_.reset();
        }
    }
    Refresh();
}

int32_t DocumentView::SetEditMode(int32_t mode) {
    const int32_t old = editMode_;
    previousEditMode_ = old;
    editMode_ = mode;
    Core::Document* document = GetEngineDocument();
    if (document != nullptr && !document->IsLoaded()) {
        document = nullptr;
    }
    ActionRegistry& registry = ActionRegistry::Instance();
    if (!(old == kEdit && mode == kEdit) && missingFontReported_) {
        missingFontReported_ = false;
        registry.UpdateAction(kMissingFontCommand);
    }

    bool enteringTextSelection = mode == kSelectText;
    switch (old) {
        case kSelectText:
            Invalidate();
            ClearSelection();
            registry.UpdateAction(2307);
            // Entering the same mode again clears the selection only this once.
            enteringTextSelection = false;
            break;
        case kEdit:
            if (mode != kEdit && document != nullptr) {
                if (Core::CoreColontitleMng* headers = document->GetColontitleManager()) {
                    headers->ClearActive();
                    Refresh();
                }
            }
            break;
        case kTabOrder:
            CommitTabOrder();
            registry.UpdateAction(2577);
            registry.UpdateAction(2614);
            Invalidate();
            break;
        case kClip:
            if (mode != kClip) {
                LeaveClipping();
                Refresh();
            }
            break;
        case kCrop:
            if (mode != kCrop) {
                FinishCrop(mode == kEdit);
            }
            break;
        default:
            break;
    }
    if (enteringTextSelection) {
        Invalidate();
        ClearSelection();
        registry.UpdateAction(2307);
    }
    if (mode != kHand) {
        GetWidgetAnnotations().SetFocusedWidget(nullptr);
    }

    Cursor& cursors = Cursor::Instance();
    switch (mode) {
        case kHand:
            ClearSelection();
            Invalidate();
            cursors.Set(5);
            registry.UpdateAction(2306);
            return 5;
        case kSnapshot:
            cursors.Set(3);
            registry.UpdateAction(2411);
            return 3;
        case kEdit:
            cursors.Set(0);
            registry.UpdateAction(kEditModeCommand);
            return 0;
        case kRulerDrag:
            return 0;
        case kPickDestination:
            cursors.Set(8);
            return 8;
        case kClip:
            if (activeTransformer_) {
                activeTransformer_->SetActive(false);
                clipping_.SelectImage(activeTransformer_->GetPageIndex(), GetSelectedImage());
                Refresh();
            }
            registry.UpdateAction(2572);
            cursors.Set(0);
            return 0;
        case kSquare:
            registry.UpdateAction(2382);
            return 3;
        default:
            registry.UpdateActions(kToolGroup);
            return -1;
    }
}

void DocumentView::SetToolMode(bool enter, int32_t mode) {
    const int32_t old = editMode_;
    ActionRegistry& registry = ActionRegistry::Instance();
    Core::Document* document = GetEngineDocument();
    if (old != mode) {
        if (old == kEdit && document != nullptr && document->IsLoaded()) {
            if (Core::CoreColontitleMng* headers = document->GetColontitleManager()) {
                headers->ClearActive();
                Refresh();
            }
        } else if (old == kClip) {
            LeaveClipping();
            registry.UpdateActions(kImagesGroup);
            Refresh();
        } else if (old == kCrop) {
            FinishCrop(false);
            activeTransformer_.reset();
        }
    }
    if (enter) {
        previousEditMode_ = editMode_;
        switch (mode) {
            case kHighlight:
                registry.UpdateAction(2336);
                break;
            case kLink:
                ClearSelection();
                break;
            case kPencil:
                Cursor::Instance().Set(9);
                return;
            case kRadioButton:
                GetWidgetAnnotations().EndRadioGroup();
                registry.UpdateAction(2561);
                break;
            default:
                break;
        }
        editMode_ = mode;
    } else {
        if (mode == kLink && activeTransformer_ && activeTransformer_->GetKind() == 64) {
            activeTransformer_.reset();
        }
        if (mode != kRadioButton) {
            registry.ExecuteAction(kEditModeCommand);
        }
    }
    if (old == kTabOrder) {
        CommitTabOrder();
        registry.UpdateAction(2577);
        Invalidate();
    }
    registry.UpdateActions(kToolGroup);
    Cursor::Instance().Set(0);
}
