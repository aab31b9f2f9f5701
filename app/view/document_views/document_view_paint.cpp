// The document view's painting: each paint composes the pages, their annotations, the tools
// and the rulers on the back surface and presents the frame once it is complete; a paint that
// only the caret's band asked for copies that band of the last frame. The caret line and the
// pencil's strokes go over the frame presented.

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <exception>
#include <memory>
#include <vector>

#include "app/view/document_views/document_view.h"
#include "app/view/document_views/raster_reference.h"
#include "app/view/document_views/view_selection.h"
#include "app/view/layout/flipper_view.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "app/view/transform/image_transformer.h"
#include "common/logger/logger.h"
#include "engine/base/geometry/math_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/render/graphics/cairo_surface.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr char16_t kRenderingError[] = u"Rendering error";

}  // namespace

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

bool DocumentView::NeedsBackgroundRedraw() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return false;
    return document->GetCaret().HasSelection() || editMode_ == kClip ||
           TransformerNeedsBackground();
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

        // The part of its page a page view shows, in the pixels of the page's raster.
        auto rasterRegion = [](const PageView& pageView) {
            Math::Rectangle region = pageView.VisibleRectangle();
            const Math::Rectangle& whole = pageView.PageRectangle();
            region.Offset(-whole.left, -whole.top);
            region.RoundOut();
            return region;
        };

        // Pass 1: the rasters the page views need, each accounted against the budget.
        while (const std::shared_ptr<PageView> pageView = pages.PendingPageView()) {
            pages.RequestRasterAccounting();
            if (Core::Page* page = pageOf(*pageView)) {
                page->RequestRender(reference, zoom, angle, rasterRegion(*pageView));
            }
            pages.AccountPendingRaster();
        }

        // Pass 2: the pages with their frames, rasters and engine annotations.
        std::vector<int32_t> unreadable;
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
            // A page has one raster, which another view of the document (the print dialog's
            // preview) may have drawn at its own zoom since: the view asks for its own again
            // rather than keep showing the other one scaled. Only the zoom and angle are
            // looked at, so that a raster that cannot cover the view's request is not asked
            // for at every paint.
            if (page->GetLoadState() == Core::Page::Loaded &&
                page->HasRasterForOtherZoom(zoom, angle) &&
                page->RequestRender(reference, zoom, angle, rasterRegion(*pageView)))
                pages.AccountRaster(*pageView);
            page->Draw(back, zoom, angle, visible, whole.LeftTop());
            if (page->GetLoadState() == Core::Page::Loaded && !page->IsContentComplete() &&
                !unreadablePagesTold_.contains(pageView->PageIndex()))
                unreadable.push_back(pageView->PageIndex());
            if (page->GetLoadState() == Core::Page::Loaded) {
                Math::Matrix placement;
                placement.Translate(whole.left, whole.top, false);
                // Hidden comments leave the page's annotations undrawn.
                // The links are the link manager's to draw, with their pressed feedback.
                // So are the comments that have on-screen objects. The raster holds no
                // annotation: those of the kinds without objects of their own are drawn here.
                if (!commentsHidden_)
                    page->DrawAnnotations(back, zoom, angle, placement, false, false,
                                          Core::Page::kUnmanagedMarkups, Core::Page::kWithOthers);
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
        if (!IsHostedViewer()) {
            const std::shared_ptr<PageView> current = pages.PageViewOfPage(GetCentralPage() - 1);
            if (current) {
                GetRulers().Update(static_cast<uint32_t>(client.cx),
                                   static_cast<uint32_t>(client.cy), current->PageRectangle(),
                                   current->VisibleRectangle(), zoom, 1);
                GetRulers().Draw(back, screen, Math::Matrix());
            }
        }

        // The bar that tells of a page not fully read changes the frame's layout: it comes
        // once the paint has returned.
        if (!unreadable.empty()) {
            std::weak_ptr<Liveness> weak = liveness_;
            CallAfter([weak, unreadable] {
                if (const std::shared_ptr<Liveness> alive = weak.lock())
                    for (const int32_t index : unreadable)
                        alive->view->ReportUnreadablePage(index);
            });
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
