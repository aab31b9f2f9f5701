#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <wx/window.h>
#include <boost/signals2/connection.hpp>

#include "app/view/base_document_view.h"
#include "app/view/view_tools.h"

class DocumentController;
class PDFDocument;
class wxPaintEvent;
class wxScrollWinEvent;
class wxMouseEvent;
class wxSizeEvent;

// The editing view of an open document: a window with both scroll bars, inside the document's
// child frame, that lays the pages out through its page manager and paints them from the
// cached page rasters of the engine. Painting composes one off-screen surface (pages, their
// annotations and overlays, the tools, the rulers) and presents it only when complete; page
// rasters are requested from the document's page renderer, whose completions repaint the view
// from the GUI thread. GUI thread only, but for the renderer's notification.
class DocumentView : public wxWindow, public BaseDocumentView {
public:
    // The tools' modes (a subset; the others come with their tools).
    enum EditMode : int32_t { kHand = 0, kSelectText = 2, kEdit = 3, kTabOrder = 17, kClip = 18 };

    DocumentView();
    ~DocumentView() override;

    // Makes the window in the child frame and joins the document being opened: the view stores
    // the controller weakly, enters the document's view list and hands the document to the
    // controller.
    bool Create(wxWindow* parent, PDFDocument* document,
                const std::shared_ptr<DocumentController>& controller);
    // After the window and the document are connected: the tip window, the rulers' look, the
    // layout and the connection to the page renderer.
    void OnInitialUpdate();
    // The document is closing: the view lets go of it and of its renderer before it goes.
    void DetachDocument();

    // The pictures under the pages, from the files beside the program; once, when the main
    // window is made.
    static void LoadBackgroundPictures();
    // A hosted viewer (the program's hidden mode) draws no rulers and keeps their look.
    static void SetHostedViewer(bool hosted);
    // The next view to activate switches to the destination tool.
    static void SetPickDestinationRequest(bool requested);

    // The document view interface.
    Core::Document* GetEngineDocument() override;
    const Core::Document* GetEngineDocument() const override;
    void GetClientSize(SIZE& size) override;
    void GetScrollBarSizes(SIZE& size) override;
    void GetClientRect(RECT& rect) override;
    void CheckScrollBars(bool& hasHorizontal, bool& hasVertical) override;
    void SetZoom(float percent) override;
    void SetRotation(uint16_t degrees) override;
    void Refresh() override;
    void Invalidate() override;
    void Draw(Graphics::Surface& screen) override;
    bool GetLayoutAnchor(int32_t& pageIndex, Math::Point& point) override;
    void UpdateNavigationControls() override;
    void GoToPreviousPage() override;
    void GoToNextPage() override;
    void GoToPage(uint32_t pageNumber) override;
    void GoToPageLabel(const std::u16string& label) override;
    void SetScrollPosition(int32_t bar, int32_t position) override;
    void UpdateScrollRanges(const SIZE& size) override;
    void SetScrollSizes(const SIZE& size) override;
    void ShowHorizontalScrollBar(bool show) override;
    void ShowVerticalScrollBar(bool show) override;
    void GetCursorClientPoint(POINT& point) override;
    void RunActions(Core::PDFActionTree& actions) override;
    bool IsEditMode() override { return editMode_ == kEdit; }
    void ClearSelection() override;

    // Paints the view on the screen surface (the paint's own context).
    void OnDraw(Graphics::Surface& screen);
    // Brings the tools up to date after a change of the view.
    void UpdateTools();
    // The framework's activation: true for the view being activated.
    void OnActivateView(bool activate, DocumentView* activated, DocumentView* deactivated);
    // False marks the on-screen annotations for placing again, true drops them.
    void SetAnnotationManagersActive(bool active);
    bool AreAnnotationManagersActive() const noexcept { return annotationManagersActive_; }

    // The window's size and scroll requests (codes 0 line up ... 8 end of scroll).
    void OnSize(int32_t width, int32_t height);
    void OnHScroll(int32_t code, int32_t trackPosition);
    void OnVScroll(int32_t code, int32_t trackPosition);

    // Whether Set Tab Order applies: a page in view shows more than one form field.
    bool CanSetTabOrder();
    // Orders the form fields of each page in view by their place.
    void OrderTabsAutomatically();

    // Drops the selection and resets the tool state.
    void ResetInteraction() { ClearSelection(); }
    // Invalidates the whole window without erasing.
    void Redraw() { Invalidate(); }

    int32_t GetEditMode() const noexcept { return editMode_; }
    bool IsInputEnabled() const noexcept { return inputEnabled_; }
    void SetInputEnabled(bool enabled) noexcept { inputEnabled_ = enabled; }
    bool AreCommentsHidden() const noexcept { return commentsHidden_; }
    void SetCommentsHidden(bool hidden);
    CCaret_View& GetCaret() noexcept { return caret_; }
    ToolTip& GetToolTip() noexcept { return toolTip_; }
    Transformer* GetActiveTransformer() const noexcept { return activeTransformer_.get(); }
    ViewSelection* GetSelection() const noexcept { return selection_.get(); }
    bool IsRendererConnected() const { return rendererConnection_.connected(); }
    // How many complete frames were presented; what the tests wait for.
    uint64_t GetPresentedFrames() const noexcept { return presentedFrames_; }

    // What a paint reports when it fails with an error the engine did not raise; the program
    // shows "Rendering error" once the paint has returned.
    using FailureReporter = std::function<void(const std::u16string& text)>;
    void SetFailureReporter(FailureReporter reporter) { failureReporter_ = std::move(reporter); }
    // For tests: a step run inside each paint, after the page passes.
    void SetPaintHook(std::function<void()> hook) { paintHook_ = std::move(hook); }

protected:
    bool KeepsPageContent(int32_t pageIndex) const override;

private:
    // The renderer's thread reaches the view only through this, which outlives neither the
    // view nor its window.
    struct Liveness {
        DocumentView* view;
    };
    struct ReferenceImage;

    void OnPaint(wxPaintEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnScrollEvent(wxScrollWinEvent& event);
    void OnMouseWheelEvent(wxMouseEvent& event);
    void ApplyScrollbar(int orientation);
    void ReportFailure();
    Graphics::Surface& RasterReferenceSurface();
    PDFDocument* GetPDFDocument() const;

    bool inputEnabled_ = true;
    int32_t editMode_ = kHand;
    int32_t previousEditMode_ = kHand;
    POINT dragStart_{0, 0};
    POINT lastRightClick_{0, 0};
    POINT lastMousePoint_{-1, -1};
    Math::Point rightClickOffset_{0.0f, 0.0f};
    std::shared_ptr<PageView> rightClickPageView_;
    ToolTip toolTip_;
    std::unique_ptr<ViewSelection> selection_;
    Pencil pencil_;
    ClippingMng clipping_;
    std::unique_ptr<Transformer> activeTransformer_;
    CCaret_View caret_;
    bool commentsHidden_ = false;
    boost::signals2::scoped_connection rendererConnection_;
    TabOrderOverlay tabOrder_;
    int32_t layoutBeforeFlip_ = 1;
    bool missingFontReported_ = false;

    bool annotationManagersActive_ = false;
    PDFDocument* document_ = nullptr;
    // The scroll bars as the layout set them.
    struct Bar {
        int32_t position = 0;
        int32_t range = 0;
        bool shown = true;
    };
    Bar horizontal_;
    Bar vertical_;
    std::shared_ptr<Liveness> liveness_;
    FailureReporter failureReporter_;
    bool failurePending_ = false;
    std::function<void()> paintHook_;
    uint64_t presentedFrames_ = 0;
    std::unique_ptr<ReferenceImage> referenceImage_;
    std::unique_ptr<Graphics::Surface> rasterReference_;
};
