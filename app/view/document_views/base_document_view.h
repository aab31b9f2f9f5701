#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/annotations/gui_link_annotation_manager.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/view/layout/page_manager.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/win_structs.h"
// The rulers own a surface, so their destructor needs the whole class.
#include "engine/render/graphics/surface.h"
#include "engine/render/rulers/rulers.h"

class DocumentController;

namespace Core {
class CPDF_Destination;
class Document;
class PDFActionTree;
}  // namespace Core

// The shared part of every window that shows one open document: the editing view, the page
// thumbnails, the print previews and the side panes. It is not a window: each of those derives
// from its own window class and from this. It holds the page layout (view type), zoom and zoom
// mode, rotation, current page, the page manager that lays the pages out, the rulers, the
// annotation managers and a weak reference to the document's controller; a document that has
// gone makes every operation a no-op or a zero answer.
//
// View types: 0 single page, 1 continuous, 2 facing, 3 continuous facing, 4 page flip, 5 one
// page of a page subset, 6 thumbnail grid. Zoom modes: 0 custom, 1 actual size, 2 fit width,
// 4 fit page; with bit 0x100 the print previews' paper fits. GUI thread only.
class BaseDocumentView {
public:
    enum ZoomMode : int32_t {
        kCustomZoom = 0,
        kActualSize = 1,
        kFitWidth = 2,
        kFitPage = 4,
        kPaperFit = 0x100,
    };

    BaseDocumentView(const std::shared_ptr<DocumentController>& controller, int32_t zoomMode,
                     int32_t viewType);
    virtual ~BaseDocumentView();
    BaseDocumentView(const BaseDocumentView&) = delete;
    BaseDocumentView& operator=(const BaseDocumentView&) = delete;

    // The document's engine document; null when the document has gone or holds none.
    virtual const Core::Document* GetEngineDocument() const;
    virtual Core::Document* GetEngineDocument();
    virtual void GetClientSize(SIZE& size) = 0;
    // The vertical bar's width and the horizontal bar's height; 0 for a bar that is a control
    // of its own.
    virtual void GetScrollBarSizes(SIZE& size) = 0;
    virtual void GetClientRect(RECT& rect) = 0;
    virtual void CheckScrollBars(bool& hasHorizontal, bool& hasVertical) = 0;
    virtual void SetViewType(int32_t type);
    virtual void SetZoom(float percent);
    virtual void SetRotation(uint16_t degrees);
    // Lays the pages out again when the document is loaded.
    virtual void Refresh();
    // Releases the parsed content of the pages before the current one and after the last laid
    // out, so that memory stays bounded while scrolling.
    virtual void ReleaseHiddenPages();
    // Repaints the whole client area without erasing.
    virtual void Invalidate() = 0;
    virtual void Draw(Graphics::Surface& screen) = 0;
    // The page and page point to keep in place across a layout change.
    virtual bool GetLayoutAnchor(int32_t& pageIndex, Math::Point& point) = 0;
    virtual void UpdateNavigationControls() = 0;
    virtual int32_t GetCurrentPage() const { return currentPage_; }
    // The page (from 1) under the client's centre, else the nearest one.
    virtual int32_t GetCentralPage();
    // Whether the view shows the beginning or the end of the document (its layout's answer).
    bool IsAtFirstPage() { return pageManager_.IsAtFirstPage(); }
    bool IsAtLastPage() { return pageManager_.IsAtLastPage(); }
    virtual void GoToPreviousPage();
    virtual void GoToNextPage();
    // False for a page number out of range (0 or above the count), nothing changed.
    virtual bool GoToPage(uint32_t pageNumber);
    virtual void GoToPageLabel(const std::u16string& label);
    // Home and End: the first page's top, or the last page's bottom at the client's bottom, in
    // one step from any place and in every layout; whether the view moved.
    bool ShowDocumentStart();
    bool ShowDocumentEnd();
    // Shows the page point (page space) at the client's top left, or at its centre.
    virtual void ScrollToPagePoint(int32_t pageIndex, const Math::Point& pagePoint, bool centre);
    // Bar 0 is the horizontal scroll bar, 1 the vertical one.
    virtual void SetScrollPosition(int32_t bar, int32_t position) = 0;
    virtual void UpdateScrollRanges(const SIZE& size) = 0;
    virtual void SetScrollSizes(const SIZE& size) = 0;
    virtual void ShowHorizontalScrollBar(bool show) = 0;
    virtual void ShowVerticalScrollBar(bool show) = 0;
    virtual bool IsFlipperBusy() { return false; }
    // The page-flip reader on or off; only the editing view has one.
    virtual void SetPageFlipMode(bool) {}
    // Runs the task on the GUI thread later, through the toolkit's queue; callable from any
    // thread. Nothing runs without an application object.
    virtual void PostToGuiThread(std::function<void()> task);
    virtual void GetCursorClientPoint(POINT& point) = 0;
    // Runs a list of PDF actions (a link's) in this view.
    virtual void RunActions(Core::PDFActionTree& actions) = 0;
    virtual bool IsEditMode() = 0;
    virtual void ClearSelection() {}
    // Before a save or a page insertion: the editing view drops its selections, its frame and
    // its caret; the pane views have nothing to drop.
    virtual void EndEditing() {}
    // Lays the pages out again when the document is loaded.
    void Relayout() { Refresh(); }
    // After the pages themselves changed: laid out, reloaded and painted again.
    virtual void OnContentChanged() {
        Refresh();
        Invalidate();
    }

    int32_t GetViewType() const noexcept { return viewType_; }
    int32_t GetZoomMode() const noexcept { return zoomMode_; }
    float GetZoom() const noexcept { return zoom_; }
    uint16_t GetRotation() const noexcept { return rotation_; }
    PageManager& GetPageManager() noexcept { return pageManager_; }
    const PageManager& GetPageManager() const noexcept { return pageManager_; }
    void SetCurrentPage(int32_t page) noexcept { currentPage_ = page; }
    Math::Point GetPaperSize() const noexcept { return paperSize_; }
    Core::Rulers& GetRulers() noexcept { return rulers_; }
    const Core::Rulers& GetRulers() const noexcept { return rulers_; }

    // A mode equal to the current one changes nothing; 1, 2 and 4 are stored (and laid out
    // when asked), any other value makes the zoom custom.
    void SetZoomMode(int32_t mode, bool refresh);
    void SetZoomModeAndView(int32_t mode, int32_t viewType);
    // The print previews' paper fits (bit 0x100) with the paper size they fit to.
    void SetZoomModeFromFlags(int32_t flags, const Math::Point& paperSize);
    void SetPaperSize(const Math::Point& size);
    // The zoom the pages are drawn at: the fitted one in the page-at-a-time layouts.
    float GetEffectiveZoom();
    void ZoomIn();
    void ZoomOut();
    void RotateLeft();
    void RotateRight();
    std::shared_ptr<DocumentController> GetDocument() const { return controller_.lock(); }
    // The document this view shows; set when the view's window is made.
    void SetDocumentController(const std::shared_ptr<DocumentController>& controller) {
        controller_ = controller;
    }
    int32_t GetPageCount() const;
    void GoToDestination(const Core::CPDF_Destination& destination);
    // Only in view type 5.
    void SetPageSubset(const std::vector<int32_t>& pages);
    int32_t GetPageSubsetCount() const noexcept { return static_cast<int32_t>(pageSubset_.size()); }
    // The page at the position (from 1); -1 for the position after the last.
    int32_t GetSubsetPage(int32_t index) const;
    // The page's label (from 1); the empty default text without a document or labels.
    void GetPageLabel(std::u16string& label, int32_t page) const;

    // The layout the user chose last: a stored view type 0 to 4, else continuous (1).
    static int32_t LoadSavedViewType();
    static void SaveViewType(int32_t type);

    bool NeedsResize() const noexcept { return needsResize_; }
    void SetNeedsResize(bool value) noexcept { needsResize_ = value; }
    bool NeedsFullRedraw() const noexcept { return needsFullRedraw_; }
    void SetNeedsFullRedraw(bool value) noexcept { needsFullRedraw_ = value; }
    const std::shared_ptr<Graphics::Surface>& GetSurface() const noexcept { return surface_; }
    void SetSurface(std::shared_ptr<Graphics::Surface> surface) { surface_ = std::move(surface); }

    // Page space and client pixels of a page view (or of the first page view of a page index):
    // zero answers when the document, the page view or the engine page is missing. The flag
    // is the page's own rotation, passed to the page's display matrix.
    Math::Matrix GetPageViewMatrix(const PageView& pageView, bool withPageRotation = true);
    void PageToClient(Math::Point& out, const Math::Point& pagePoint, const PageView& pageView,
                      bool withPageRotation = true);
    void PageToClient(Math::Point& out, const Math::Point& pagePoint, int32_t pageIndex,
                      bool withPageRotation = true);
    void PageRectToClient(Math::Rectangle& out, const Math::Rectangle& pageRect,
                          const PageView& pageView, bool withPageRotation = true);
    void PageRectToClient(Math::Rectangle& out, const Math::Rectangle& pageRect, int32_t pageIndex,
                          bool withPageRotation = true);
    void ClientToPage(Math::Point& out, const Math::Point& clientPoint, const PageView& pageView,
                      bool withPageRotation = true);
    void ClientToPage(Math::Point& out, const Math::Point& clientPoint, int32_t pageIndex,
                      bool withPageRotation = true);
    void ClientRectToPage(Math::Rectangle& out, const Math::Rectangle& clientRect,
                          const PageView& pageView, bool withPageRotation = true);
    void ClientRectToPage(Math::Rectangle& out, const Math::Rectangle& clientRect,
                          int32_t pageIndex, bool withPageRotation = true);
    // The size turned by the view's rotation and scaled by its zoom, as absolute values.
    void ScaleAndRotateSize(Math::Size& size) const;

    // The shared drawing of the views: the background of the client area, a page's frame
    // with its drop shadow and its white fill, the last two on the off-screen surface.
    void DrawViewBackground(Graphics::Surface& surface);
    void DrawPageFrame(const Math::Rectangle& pageRectangle);
    void FillPage(const Math::Rectangle& pageRectangle);

    GUITextAnnotationsManager& GetTextAnnotations() noexcept { return textAnnotations_; }
    GUITextMarkupAnnotationsManager& GetTextMarkupAnnotations() noexcept {
        return textMarkupAnnotations_;
    }
    GUILinkAnnotationManager& GetLinkAnnotations() noexcept { return linkAnnotations_; }
    GUIWidgetAnnotationsManager& GetWidgetAnnotations() noexcept { return widgetAnnotations_; }
    GUIStampAnnotationsManager& GetStampAnnotations() noexcept { return stampAnnotations_; }
    GUIInkAnnotationsManager& GetInkAnnotations() noexcept { return inkAnnotations_; }
    GUIShapeAnnotationsManager& GetShapeAnnotations() noexcept { return shapeAnnotations_; }

protected:
    // A page whose parsed content stays while it is off screen.
    virtual bool KeepsPageContent(int32_t) const { return false; }

private:
    bool ShowDocumentEdge(bool end);
    // The first page view of the index, from a walk of the page manager; null when none.
    std::shared_ptr<PageView> FindPageView(int32_t pageIndex);

    friend class LayoutState;
    friend class PageManager;

    // The page manager's layout pass stores what it computed; the layouts store the effective
    // zoom after a page change.
    void StoreZoomAndRotation(float zoom, uint16_t rotation) noexcept {
        zoom_ = zoom;
        rotation_ = rotation;
    }
    void StoreZoom(float zoom) noexcept { zoom_ = zoom; }

    GUITextAnnotationsManager textAnnotations_;
    GUITextMarkupAnnotationsManager textMarkupAnnotations_;
    GUILinkAnnotationManager linkAnnotations_;
    GUIWidgetAnnotationsManager widgetAnnotations_;
    GUIStampAnnotationsManager stampAnnotations_;
    GUIInkAnnotationsManager inkAnnotations_;
    GUIShapeAnnotationsManager shapeAnnotations_;
    int32_t viewType_;
    int32_t zoomMode_;
    Math::Point paperSize_{0.0f, 0.0f};
    int32_t currentPage_ = 1;
    float zoom_ = 100.0f;
    uint16_t rotation_ = 0;
    PageManager pageManager_;
    Core::Rulers rulers_;
    bool needsResize_ = true;
    bool needsFullRedraw_ = true;
    std::shared_ptr<Graphics::Surface> surface_;
    std::vector<int32_t> pageSubset_;
    std::weak_ptr<DocumentController> controller_;
};
