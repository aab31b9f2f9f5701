#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "app/document/controller/stubbed_document_view.h"

class RasterReference;
class wxWindow;

namespace Graphics {
class Surface;
}

// The page thumbnails of one document in the pages pane: every page as a small picture in a
// grid (view type 6, the thumbnail grid), with its page label under it; a click on a picture
// or its label takes the editing view to that page. Zoom is the thumbnail scale, 100 at first,
// changed by Ctrl with the wheel in steps of 2 between 50 and 400. The pictures are the
// engine's page thumbnails, drawn into a back buffer; the window receives one copy of the
// damaged area, nothing is erased.
//
// The controller owns the object; its window is a child of the pane, which destroys it with
// itself (the object then lives on without a window) or when the object goes. The engine's
// page loader reaches the view only through a repaint posted to the GUI thread while the view
// lives. GUI thread only.
class PagesPreview : public StubbedDocumentView {
public:
    static constexpr float kInitialZoom = 100.0f;
    static constexpr float kMinimumZoom = 50.0f;
    static constexpr float kMaximumZoom = 400.0f;
    static constexpr float kZoomStep = 2.0f;
    static constexpr float kLabelCellWidth = 160.0f;
    static constexpr int32_t kLabelCellLeft = 12;
    static constexpr int32_t kLabelBand = 20;
    static constexpr uint32_t kLabelPen = 0xFFA4C3F0u;
    static constexpr uint32_t kLabelBrush = 0xFF000000u;
    static constexpr char16_t kLabelFont[] = u"Tahoma";
    static constexpr float kLabelFontSize = 10.0f;
    // Around the label's text, for clicks: left, right, above, below.
    static constexpr int32_t kHitLeft = 3;
    static constexpr int32_t kHitRight = 6;
    static constexpr int32_t kHitAbove = 2;
    static constexpr int32_t kHitBelow = 2;
    static constexpr uint32_t kGoToPageCommand = 2314;

    explicit PagesPreview(const std::weak_ptr<DocumentController>& controller);
    ~PagesPreview() override;

    // Makes the window as a child of the parent and runs the initial update; false when the
    // toolkit refuses. A window made before stays.
    bool CreateWindow(wxWindow* parent);
    wxWindow* GetWindow() const noexcept;
    void DestroyWindow();
    // The scroll view's initial update: the layout, then the subscription to the loader.
    void OnInitialUpdate();
    // Shows this view in the pane, made there when it has no window yet, and hides the other
    // documents' thumbnails that the pane holds.
    void ShowInPane(wxWindow* pane);

    // The base view's window operations.
    void GetClientSize(SIZE& size) override;
    void GetScrollBarSizes(SIZE& size) override;
    void GetClientRect(RECT& rect) override;
    void CheckScrollBars(bool& hasHorizontal, bool& hasVertical) override;
    void SetScrollPosition(int32_t bar, int32_t position) override;
    void UpdateScrollRanges(const SIZE& size) override;
    void SetScrollSizes(const SIZE& size) override;
    void ShowHorizontalScrollBar(bool show) override;
    void ShowVerticalScrollBar(bool show) override;
    void Invalidate() override;
    void Draw(Graphics::Surface& screen) override;
    void GetCursorClientPoint(POINT& point) override { point = POINT{0, 0}; }

    // The window's messages.
    // Paints onto the window surface; the clip box is the damaged area in client pixels.
    void OnDraw(Graphics::Surface& screen, const RECT& clip);
    // Whether the wheel turn was handled (a turn of 0 is not).
    bool OnMouseWheel(int32_t delta, bool control);
    // The pages under the point, their numbers from 1, each one shown in the editor.
    std::vector<int32_t> OnLButtonDown(const POINT& point);
    // Scroll request codes 0 line up ... 8 end of scroll.
    void OnVScroll(int32_t code, int32_t trackPosition);
    void OnHScroll(int32_t code, int32_t trackPosition);
    void OnSize(int32_t width, int32_t height);
    // The client size changed (or is told again): laid out when it differs, else repainted.
    void SetViewportSize(const SIZE& size);

    // The label of a page view and its rectangle in client pixels, measured on the surface.
    std::u16string LabelText(const PageView& pageView) const;
    RECT LabelRectangle(const PageView& pageView, Graphics::Surface& surface) const;
    // The thumbnail scale of a page view: the zoom at which the page is as wide as the view.
    float ThumbnailZoom(const PageView& pageView);

    uint64_t GetPaintCount() const noexcept { return paints_; }
    int32_t GetVerticalPosition() const noexcept { return vertical_.position; }
    int32_t GetVerticalRange() const noexcept { return vertical_.range; }

protected:
    // The thumbnails release no page: the editing view decides what stays loaded.
    bool KeepsPageContent(int32_t) const override { return true; }

private:
    class Window;
    struct Liveness {
        PagesPreview* view;
    };
    struct Bar {
        int32_t position = 0;
        int32_t range = 0;
        bool shown = true;
    };

    void DrawLabel(const PageView& pageView, Graphics::Surface& back);
    void ApplyScrollbar(bool horizontal);
    Graphics::Surface& Reference();
    // The window tells the object that it is going.
    void ForgetWindow() noexcept { window_ = nullptr; }

    Window* window_ = nullptr;
    std::shared_ptr<Liveness> liveness_;
    std::unique_ptr<RasterReference> reference_;
    boost::signals2::scoped_connection pageLoaded_;
    boost::signals2::scoped_connection thumbnailDone_;
    Bar horizontal_;
    Bar vertical_;
    uint64_t paints_ = 0;
};
