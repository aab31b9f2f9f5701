// The reading tools of the document view: the Hand tool pans the pages, follows links and
// fills form fields; the SelectText tool selects text with the mouse for copying and fills
// form fields too. Form widgets get the first chance at every press, move and release, but
// only while the document permits form filling.

#include "app/annotations/gui_link_annotation_manager.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/controller/pane_views.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/flipper_view.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/forms/annotations_manager.h"
#include "engine/page/elements/page_element.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/blocks/text_block.h"

namespace {

constexpr uint32_t kFillForms = 27;
constexpr uint32_t kSaveCommand = 57603;
constexpr int32_t kToolCommandGroup = 2234;
constexpr int32_t kNavigationGroup = 2226;
// The tool methods below answer with one of these cursor codes. The form and link calls use -1 for
// "not taken", so callers compare with -1 and not with zero, which is the arrow.
constexpr int32_t kArrowCursor = 0;
constexpr int32_t kIBeamCursor = 2;
constexpr int32_t kOpenHandCursor = 5;
constexpr int32_t kGrabbingHandCursor = 6;
constexpr int32_t kPointingHandCursor = 7;

}  // namespace

// Gives the seven annotation managers the same two callbacks into the view: one finds a page's
// annotations, the other runs an action tree. Both capture this, so they must not be called once
// the view is gone.
void DocumentView::ConnectAnnotationManagers() {
    GUIAnnotationsManager::Host host;
    host.pageAnnotations = [this](int32_t pageIndex) -> Core::AnnotationsManager* {
        Core::Document* document = GetEngineDocument();
        // The index is checked before the page is fetched, since callers can hold -1 for "no
        // page". An unloaded document, an index out of range or a page that fails to load all give
        // null.
        if (document == nullptr || !document->IsLoaded() || pageIndex < 0 ||
            pageIndex >= document->GetPageCount())
            return nullptr;
        Core::Page* page = document->GetPage(pageIndex);
        if (page == nullptr || !page->TryLoad())
            return nullptr;
        return &page->GetAnnotationsManager();
    };
    host.runActions = [this](Core::PDFActionTree& actions) { RunActions(actions); };
    GUIAnnotationsManager* managers[] = {&GetLinkAnnotations(),       &GetTextAnnotations(),
                                         &GetTextMarkupAnnotations(), &GetWidgetAnnotations(),
                                         &GetStampAnnotations(),      &GetInkAnnotations(),
                                         &GetShapeAnnotations()};
    for (GUIAnnotationsManager* manager : managers)
        manager->SetHost(host);
}

// Offers a press to the form widgets and returns their cursor code, or -1 when the press is still
// free for the calling tool. A view without a permissions object counts as permitted.
int32_t DocumentView::PressFormWidget(const POINT& point) {
    DocumentPermissions* permissions = GetEditPermissions();
    if (permissions != nullptr && !permissions->IsAllowed(kFillForms, false))
        return -1;
    const Math::Point client = ClientPoint(point);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
    if (pageView && pageView->IsPlaced()) {
        Math::Point pagePoint;
        ClientToPage(pagePoint, client, *pageView);
        const int32_t code = GetWidgetAnnotations().OnLButtonDown(pagePoint, pageView->PageIndex());
        if (code != -1) {
            Refresh();
            return code;
        }
    }
    // A permitted press that no widget took, on a page or beside it, clears the annotation from
    // the properties view.
    if (const std::shared_ptr<DocumentController> controller = GetDocument())
        controller->GetPropertiesView()->ShowAnnotation(nullptr);
    return -1;
}

// Passes a move to the form widgets, with button telling a drag from a hover. Each early -1 lets
// the calling tool carry on with its own handling: no loaded document, no permission, no placed
// page under the pointer, or no widget interested.
int32_t DocumentView::FormFieldMouseMove(bool button, const POINT& point) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return -1;
    DocumentPermissions* permissions = GetEditPermissions();
    if (permissions != nullptr && !permissions->IsAllowed(kFillForms, false))
        return -1;
    const Math::Point client = ClientPoint(point);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
    if (!pageView || !pageView->IsPlaced())
        return -1;
    Math::Point pagePoint;
    ClientToPage(pagePoint, client, *pageView);
    const int32_t code =
        GetWidgetAnnotations().OnMouseMove(pagePoint, pageView->PageIndex(), button);
    if (code == -1)
        return -1;
    // Only a press or a release changes what the widgets show: the hover leaves them as they
    // are drawn.
    if (button) {
        GetWidgetAnnotations().Refresh(false);
        Invalidate();
    }
    ActionRegistry::Instance().UpdateActions(kToolCommandGroup);
    return code;
}

// Hands a release to the form widgets and returns -1 when the calling tool should finish the
// gesture itself.
int32_t DocumentView::FormFieldButtonUp(const POINT& point) {
    const Math::Point client = ClientPoint(point);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
    if (!pageView || !pageView->IsPlaced()) {
        // A release off the pages ends the press all the same.
        GetWidgetAnnotations().OnLButtonUp(Math::Point(0.0f, 0.0f), -1);
        return -1;
    }
    Math::Point pagePoint;
    ClientToPage(pagePoint, client, *pageView);
    const int32_t code = GetWidgetAnnotations().OnLButtonUp(pagePoint, pageView->PageIndex());
    if (code == -1)
        return -1;
    // A widget that took the release may look different now, so the view is redrawn and the Save
    // command's state is evaluated again.
    Refresh();
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    return code;
}

// Offers the press in a fixed order: link, form widget, page-flip reader, and last the pan. The
// first to take it decides the cursor, so a link lying over a widget wins.
int32_t DocumentView::HandToolPress(const POINT& point) {
    // The capture comes before any hit test, so a release outside the window still arrives whoever
    // takes the press. HandToolRelease gives it back first thing.
    CaptureForDrag();
    const Math::Point client = ClientPoint(point);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
    if (pageView && pageView->IsPlaced()) {
        Math::Point pagePoint;
        ClientToPage(pagePoint, client, *pageView);
        // With comments hidden the link still takes the press, but nothing comes of it.
        const int32_t code = GetLinkAnnotations().OnLButtonDown(pagePoint, pageView->PageIndex());
        if (code != -1 && !commentsHidden_) {
            // The pressed link is drawn inverted until the release.
            Refresh();
            Invalidate();
            return code;
        }
    }
    const int32_t code = PressFormWidget(point);
    if (code != -1)
        return code;
    // While the reader is open it takes the place of panning. It gets the point as it came in, not
    // the converted client point used for pages.
    if (flipper_) {
        const int32_t answer =
            flipper_->OnMouseDown(static_cast<float>(point.x), static_cast<float>(point.y));
        UpdateFullscreenOverlays();
        return answer;
    }
    // Also outside the pages.
    GetPageManager().BeginPan(point);
    return kGrabbingHandCursor;
}

// Serves both dragging and hovering. Form widgets come first; then a drag pans, a hover looks for
// links and comments, and an open reader receives whatever is left of either.
int32_t DocumentView::HandToolMove(bool button, const POINT& point) {
    const int32_t code = FormFieldMouseMove(button, point);
    if (code != -1)
        return code;
    if (button) {
        // A drag lets go of the pressed link: it pans instead.
        if (!commentsHidden_) {
            // With no pressed link left, HandToolRelease does not follow one at the end of a drag.
            GetLinkAnnotations().SetPressed(nullptr);
            SetAnnotationManagersActive(false);
        }
        if (!flipper_) {
            GetPageManager().PanTo(point);
            ActionRegistry::Instance().UpdateActions(kNavigationGroup);
            return kGrabbingHandCursor;
        }
    } else if (!commentsHidden_) {
        // Reached on a hover only, and skipped while comments are hidden.
        const Math::Point client = ClientPoint(point);
        const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
        if (pageView && pageView->IsPlaced()) {
            Math::Point pagePoint;
            ClientToPage(pagePoint, client, *pageView);
            // The link first (it shows a web address in a tip), then the comments.
            GUIAnnotationsManager* managers[] = {
                &GetLinkAnnotations(),  &GetTextAnnotations(), &GetTextMarkupAnnotations(),
                &GetStampAnnotations(), &GetInkAnnotations(),  &GetShapeAnnotations()};
            // The search stops at the first manager that answers with the pointing hand, so the
            // array's order is the order of precedence; other answers are ignored.
            for (GUIAnnotationsManager* manager : managers) {
                if (manager->OnMouseMove(pagePoint, pageView->PageIndex(), false) ==
                    kPointingHandCursor)
                    return kPointingHandCursor;
            }
        }
    }
    // A drag comes here too when the reader is open, because the pan above is left out for it.
    if (flipper_) {
        const int32_t answer =
            flipper_->OnMouseMove(static_cast<float>(point.x), static_cast<float>(point.y));
        UpdateFullscreenOverlays();
        return answer;
    }
    return kOpenHandCursor;
}

// Finishes what HandToolPress began. Capture and pan end before anything else, since the branches
// below return early; EndPan is also called when the press went to a link or a widget and no pan
// was started.
int32_t DocumentView::HandToolRelease(const POINT& point) {
    ReleaseDrag();
    GetPageManager().EndPan();
    ActionRegistry::Instance().UpdateActions(kNavigationGroup);
    const int32_t code = FormFieldButtonUp(point);
    if (code != -1)
        return code;
    GUILinkAnnotationManager& links = GetLinkAnnotations();
    // Only a link still pressed and visible gets the release; a drag has already cleared it in
    // HandToolMove.
    if (links.GetPressed() != nullptr && !commentsHidden_) {
        const Math::Point client = ClientPoint(point);
        const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
        if (pageView && pageView->IsPlaced()) {
            Math::Point pagePoint;
            ClientToPage(pagePoint, client, *pageView);
            // An answer of -1 means the link did not take the release, and control goes on to the
            // redraw below.
            if (links.OnLButtonUp(pagePoint, pageView->PageIndex()) != -1)
                return kOpenHandCursor;
        } else {
            // Off the pages there is no page point to test, so the link is let go without being
            // followed.
            links.SetPressed(nullptr);
        }
        // The pressed link's inverted box goes.
        Refresh();
        Invalidate();
        return kOpenHandCursor;
    }
    // A press kept by the link while comments were hidden ends here.
    links.SetPressed(nullptr);
    if (flipper_) {
        const int32_t answer =
            flipper_->OnMouseUp(static_cast<float>(point.x), static_cast<float>(point.y));
        UpdateFullscreenOverlays();
        return answer;
    }
    return kOpenHandCursor;
}

// Starts a text selection at the phrase under the pointer, unless a form widget takes the press.
// The arrow cursor is the answer for each case in which no selection starts.
int32_t DocumentView::SelectTextPress(const POINT& point) {
    int32_t code = PressFormWidget(point);
    if (code != -1)
        return code;
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return kArrowCursor;
    // Comes before the hit test, so a click on empty paper also drops the old selection.
    ClearSelection();
    const Math::Point client = ClientPoint(point);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
    if (!pageView || !pageView->IsPlaced())
        return kArrowCursor;
    const int32_t pageIndex = pageView->PageIndex();
    Core::Page* page = document->GetPage(pageIndex);
    if (page == nullptr || !page->TryLoad())
        return kArrowCursor;
    Math::Point pagePoint;
    ClientToPage(pagePoint, client, *pageView);
    Core::PageElement* element = nullptr;
    page->HitTest(pagePoint, element);
    // Only text can hold the caret; a press on any other kind of element starts nothing.
    if (element == nullptr || element->GetType() != Core::PageElement::kPhrase)
        return kArrowCursor;
    bool placed = false;
    try {
        // The blocks are built before the caret is placed among them. An out_of_range error from
        // either step is treated as a press that found no text.
        page->BuildTextBlocks();
        placed = PlaceCaretAtElement(*document, *element, pageIndex, pagePoint);
    } catch (const std::out_of_range&) {
        placed = false;
    }
    if (!placed)
        return kArrowCursor;
    // The caret selects from here as the mouse moves; the block's frame is not for this tool.
    activeTransformer_.reset();
    // Set only once the caret is in place. SelectTextMove tests it, so a drag that began beside
    // the text selects nothing.
    mouseSelecting_ = true;
    const PDFDocument* pdf = GetPDFDocument();
    // Remembers which kind of text the drag began in, for SelectTextMove to compare with the text
    // it passes over.
    selectingHeaderText_ = pdf != nullptr && pdf->IsHeaderContent(element);
    CaptureForDrag();
    Invalidate();
    SetNeedsFullRedraw(true);
    return kIBeamCursor;
}

// Extends the selection to the phrase under the pointer while the button is down. Over a gap, a
// picture or text of the other kind the selection stays as it last was, and the cursor remains the
// I-beam.
int32_t DocumentView::SelectTextMove(bool button, const POINT& point) {
    const int32_t code = FormFieldMouseMove(button, point);
    if (code != -1)
        return code;
    Core::Document* document = GetEngineDocument();
    if (!button || !mouseSelecting_ || document == nullptr || !document->IsLoaded())
        return kIBeamCursor;
    const Math::Point client = ClientPoint(point);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
    if (!pageView || !pageView->IsPlaced())
        return kIBeamCursor;
    // Runs before the search for text, so a drag over a margin still scrolls the view.
    GetPageManager().AutoScrollToward(point);
    const int32_t pageIndex = pageView->PageIndex();
    if (pageIndex < 0 || pageIndex >= document->GetPageCount())
        return kIBeamCursor;
    Core::Page* page = document->GetPage(pageIndex);
    Math::Point pagePoint;
    ClientToPage(pagePoint, client, *pageView);
    Core::PageElement* element = nullptr;
    Core::CCaret& caret = document->GetCaret();
    // The selection stays in its own container: page text does not reach into a header or
    // footer item, nor the other way.
    if (page == nullptr || !page->HitTest(pagePoint, element) || element == nullptr ||
        element->GetType() != Core::PageElement::kPhrase ||
        caret.GetRepository() != &document->GetPageRepository())
        return kIBeamCursor;
    const PDFDocument* pdf = GetPDFDocument();
    // Applies the same test as the press, with a missing PDF document again counting as page text.
    // A drag begun in a header ignores body text, and one begun in the body ignores headers.
    if ((pdf != nullptr && pdf->IsHeaderContent(element)) != selectingHeaderText_)
        return kIBeamCursor;
    // Extension is on for this one placement: the caret moves while the selection's start stays
    // put. Left on, a later ordinary placement would extend the old selection instead of starting
    // afresh.
    caret.SetExtendSelection(true);
    caret.PlaceAt(&document->GetPageRepository(), pageIndex,
                  dynamic_cast<const Core::CPhrase*>(element), pagePoint);
    caret.SetExtendSelection(false);
    UpdateCaretPosition();
    Invalidate();
    return kIBeamCursor;
}

int32_t DocumentView::SelectTextRelease(const POINT& point) {
    const int32_t code = FormFieldButtonUp(point);
    if (code != -1)
        return code;
    // Only a press that started a selection captured the mouse, so only then are the capture and
    // the automatic scrolling ended here.
    if (mouseSelecting_) {
        ReleaseDrag();
        GetPageManager().StopAutoScroll();
        mouseSelecting_ = false;
    }
    // Runs even when nothing was selected, because the press may have cleared an earlier
    // selection.
    ActionRegistry::Instance().UpdateActions(kToolCommandGroup);
    return kIBeamCursor;
}
