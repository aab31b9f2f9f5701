/*
 * Composes the print preview: the sheet of paper, the pages on it and the rulers. A change of
 * pages, order or colour mode goes through Refresh, which lays the pages out; RequestRasters may
 * then queue their pictures ahead of the paint. Draw renders what is still pending, builds the
 * frame on a back surface and copies it to the screen in one step. RequestRasters and Draw must
 * work out zoom, angle and region alike, or the queued pictures do not serve the paint. Prepare
 * does the slow first-time work beforehand.
 */
#include "app/view/document_views/print_dialog_view.h"

#include <algorithm>
#include <numeric>

#include "app/document/controller/document_controller.h"
#include "app/view/document_views/background_pictures.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_pen.h"
#include "engine/render/graphics/cairo_region.h"
#include "engine/render/graphics/cairo_surface.h"
#include "platform/shell_folders/shell_folders.h"

namespace {

// A client rectangle with top above bottom, and the same as regions take it (the smaller y
// as its bottom).
Math::Rectangle Ordered(Math::Rectangle rectangle) {
    // A rectangle with top 300 and bottom 20 comes out with top 20 and bottom 300, so later sizes
    // and comparisons need not care which way it was given.
    if (rectangle.top > rectangle.bottom)
        std::swap(rectangle.top, rectangle.bottom);
    if (rectangle.left > rectangle.right)
        std::swap(rectangle.left, rectangle.right);
    return rectangle;
}

Graphics::CairoRegion RegionOf(const Math::Rectangle& client) {
    // The two y values are exchanged on the way: client (23, 23, 100, 200) is passed on as (23,
    // 200, 100, 23).
    const Math::Rectangle ordered = Ordered(client);
    return Graphics::CairoRegion(
        Math::Rectangle(ordered.left, ordered.bottom, ordered.right, ordered.top));
}

void SetUpRulers(Core::Rulers& rulers) {
    // Shared by the constructor and Prepare, so that the numbers drawn ahead have the same face
    // and colour as the real ones.
    rulers.ShowRulers(true);
    rulers.SetAppearance(PrintDialogView::kRulerColour, u"Tahoma");
}

}  // namespace

PrintDialogView::PrintDialogView(const std::shared_ptr<DocumentController>& controller,
                                 wxWindow* owner, PrintPreviewOwner* dialog)
    : DialogView(controller, owner, kPaperFit, 5), dialog_(dialog) {
    // Called for its effect: the texture is read and tinted here at the latest, not during the
    // first paint.
    PaperTexture();
    SetUpRulers(GetRulers());
}

const std::shared_ptr<Graphics::Image>& PrintDialogView::PaperTexture() {
    // Tinted once: the sheet is then one fill, where the texture and the tint over it were two.
    // The texture is opaque: the sheet comes out as it did, to within a level of rounding.
    static const std::shared_ptr<Graphics::Image> texture = [] {
        // The static keeps a null as well: a missing texture is not looked for again while the
        // process runs.
        std::shared_ptr<Graphics::Image> read =
            BackgroundPictures::LoadPng(Platform::ProgramFile().parent_path() / kTextureFile);
        // The tint is drawn straight into the image's own pixels. A null image fails the cast and
        // is returned as it is.
        if (auto* image = dynamic_cast<Graphics::CairoImage*>(read.get())) {
            Graphics::CairoSurface surface(*image);
            surface.FillRegion(
                RegionOf(Math::Rectangle(0.0f, 0.0f, static_cast<float>(image->GetWidth()),
                                         static_cast<float>(image->GetHeight()))),
                surface.CreateBrush(kSheetTint), Math::Matrix());
        }
        return read;
    }();
    return texture;
}

void PrintDialogView::Prepare() {
    // A brush of the texture has its pixels made ready for drawing, kept with the texture.
    if (const auto* texture = dynamic_cast<const Graphics::CairoImage*>(PaperTexture().get()))
        Graphics::CairoBrush brush(*texture);
    // A letter sheet fitted to a preview of the dialog's least size, as it first shows: the
    // rulers' numbers are the ones a first preview draws, in both directions.
    constexpr uint32_t kWidth = 320;
    constexpr uint32_t kHeight = 420;
    const auto margin = static_cast<float>(kSheetMargin);
    // (420 - 46) / 792 is about 0.472, so the sheet runs from (23, 23) to about (312, 397) and
    // fits the width of 320 too.
    const float zoom = (static_cast<float>(kHeight) - 2.0f * margin) / 792.0f;
    const Math::Rectangle sheet(margin, margin, margin + 612.0f * zoom, margin + 792.0f * zoom);
    Core::Rulers rulers;
    SetUpRulers(rulers);
    // Takes the zoom in percent, here about 47.2, as Draw passes it.
    rulers.Update(kWidth, kHeight, sheet, sheet, zoom * 100.0f, 1);
    // The picture is thrown away; drawing into it is what gets the ruler's font and numbers ready.
    Graphics::CairoImage image(kWidth, kHeight, Graphics::kImageFormatRgb24);
    Graphics::CairoSurface surface(image);
    rulers.Draw(surface, surface, Math::Matrix());
}

bool PrintDialogView::OnInitDialog() {
    if (const Core::Document* document = GetEngineDocument()) {
        // A negative page count becomes an empty list. Three pages give the indices 0, 1, 2.
        std::vector<int32_t> all(static_cast<size_t>(std::max(document->GetPageCount(), 0)));
        std::iota(all.begin(), all.end(), 0);
        SetPageSubset(all);
        Refresh();
    }
    return true;
}

void PrintDialogView::SetPages(const std::vector<int32_t>& pages) {
    SetPageSubset(pages);
    Refresh();
}

void PrintDialogView::SetReversed(bool reversed) {
    if (reversed == reversePages_)
        return;
    reversePages_ = reversed;
    Refresh();
}

void PrintDialogView::SetBlackAndWhite(bool blackAndWhite) {
    printColourAsBlack_ = blackAndWhite;
    Refresh();
}

void PrintDialogView::Refresh() {
    // Calls made while the layout is held are passed to the base class but not counted.
    if (!IsLayoutHeld())
        ++refreshes_;
    DialogView::Refresh();
}

void PrintDialogView::UpdateNavigationControls() {
    // The preview may have no owner; then there is no caption to update.
    if (dialog_ != nullptr)
        dialog_->UpdatePreviewCaption(GetCurrentPage());
}

void PrintDialogView::RequestRasters() {
    Core::Document* document = GetEngineDocument();
    SIZE client;
    GetClientSize(client);
    if (document == nullptr || !document->IsLoaded() || client.cx <= 0 || client.cy <= 0)
        return;
    Graphics::Surface& reference = rasterReference_.For(*this);
    const float zoom = GetZoom();
    const auto angle = static_cast<float>(GetRotation());
    const int32_t count = document->GetPageCount();
    for (const std::shared_ptr<PageView>& pageView : GetPageManager().GetPageViews()) {
        const int32_t index = pageView->PageIndex();
        // A laid-out index may be outside the document; it is skipped without asking the document
        // for the page.
        Core::Page* page = index >= 0 && index < count ? document->GetPage(index) : nullptr;
        if (page == nullptr)
            continue;
        // As the paint asks for it, so that the paint finds it prepared.
        Math::Rectangle region = pageView->VisibleRectangle();
        const Math::Rectangle& whole = pageView->PageRectangle();
        // Makes the region relative to the page's corner: a page at (23, -100) that is visible
        // from (23, 0) to (300, 200) gives (0, 100) to (277, 300). Draw repeats these steps for
        // its pending pages, so change both together.
        region.Offset(-whole.left, -whole.top);
        region.RoundOut();
        // The ordered copy serves the emptiness test only; the request gets the region as the
        // paint computes it.
        if (const Math::Rectangle ordered = Ordered(region);
            ordered.Width() <= 0.0f || ordered.Height() <= 0.0f)
            continue;
        if (!page->IsLoaded() && !page->TryLoad())
            continue;
        if (page->RequestRender(reference, zoom, angle, region))
            ++rastersAsked_;
    }
}

void PrintDialogView::Draw(Graphics::Surface& screen) {
    const std::shared_ptr<DocumentController> controller = GetDocument();
    if (!controller)
        return;
    SIZE client;
    GetClientSize(client);
    if (client.cx <= 0 || client.cy <= 0)
        return;
    const Math::Size clientSize(static_cast<float>(client.cx), static_cast<float>(client.cy));
    // A new back surface is made for the first paint and after a change of size. If making it
    // fails, the paint ends below and the next one tries again.
    if (!GetSurface() || NeedsResize()) {
        SetNeedsResize(false);
        SetSurface(std::shared_ptr<Graphics::Surface>(screen.CreateCompatibleSurface(clientSize)));
    }
    if (!GetSurface())
        return;
    Graphics::Surface& back = *GetSurface();
    DrawViewBackground(back);
    Core::Document* document = GetEngineDocument();
    if (document != nullptr && document->IsLoaded()) {
        PageManager& pages = GetPageManager();
        const float zoom = GetZoom();
        const auto angle = static_cast<float>(GetRotation());
        const int32_t count = document->GetPageCount();
        auto pageOf = [&](const PageView& pageView) -> Core::Page* {
            const int32_t index = pageView.PageIndex();
            return index >= 0 && index < count ? document->GetPage(index) : nullptr;
        };
        // The rasters, drawn now: the preview shows a few pages and its tests read its pixels.
        while (const std::shared_ptr<PageView> pageView = pages.PendingPageView()) {
            // Paired with AccountPendingRaster below, which is also reached when the page is
            // missing or does not load. The loop runs until no page view is pending, so each turn
            // has to account for its own.
            pages.RequestRasterAccounting();
            if (Core::Page* page = pageOf(*pageView)) {
                Math::Rectangle region = pageView->VisibleRectangle();
                const Math::Rectangle& whole = pageView->PageRectangle();
                region.Offset(-whole.left, -whole.top);
                region.RoundOut();
                if (page->IsLoaded() || page->TryLoad())
                    page->RenderNow(screen, zoom, angle, region);
            }
            pages.AccountPendingRaster();
        }

        // The sheet: the paper at the zoom, beside the rulers.
        const Math::Point paper = GetPaperSize();
        float sheetZoom = zoom / 100.0f;
        const int32_t mode = GetZoomMode();
        const int32_t first = GetSubsetPage(1);
        if ((mode & 0x100) != 0 && (mode & 0x400) != 0 && first >= 0 && first < count &&
            paper.x > 0.0f && paper.y > 0.0f) {
            Math::Size size = document->GetPage(first)->GetSize();
            // At 90 or 270 degrees the page lies on its side, so its width is measured against the
            // paper's width only after the exchange.
            if (GetRotation() % 180 != 0)
                std::swap(size.width, size.height);
            // The sheet grows with the page. For a page of 1190 by 1684 on paper of 595 by 842 at
            // zoom 25, the factor 0.25 is doubled to 0.5 and the sheet measures 297.5 by 421
            // pixels. The larger ratio is taken so that the page fits in both directions.
            sheetZoom *= std::max(size.width / paper.x, size.height / paper.y);
        }
        const auto margin = static_cast<float>(kSheetMargin);
        sheet_ = Ordered(Math::Rectangle(margin, margin, margin + paper.x * sheetZoom,
                                         margin + paper.y * sheetZoom));
        // Starts as the whole sheet and loses the visible part of each page; what remains is the
        // bare paper.
        Graphics::CairoRegion around = RegionOf(sheet_);
        const Graphics::CairoRegion onPaper = RegionOf(sheet_);
        // Starts empty and collects what lies off the paper: with a sheet ending at x = 323 and a
        // page reaching 400, the strip between them.
        Graphics::CairoRegion outside;
        // The page manager keeps the position of this walk, so nothing inside the loop may start
        // another one.
        for (std::shared_ptr<PageView> pageView = pages.FirstPageView(); pageView;
             pageView = pages.NextPageView()) {
            if (pageOf(*pageView) == nullptr)
                continue;
            const Math::Rectangle visible = Ordered(pageView->VisibleRectangle());
            const Math::Point origin = pageView->PageRectangle().LeftTop();
            if (!printColourAsBlack_) {
                document->PagePixelCopy(pageView->PageIndex(), back, zoom, angle, visible, origin);
            } else if (visible.Width() >= 1.0f && visible.Height() >= 1.0f) {
                // The conversion works on a whole surface, so the page is drawn on one of its own,
                // the size of its visible part. Done on the back surface, it would take the
                // background along.
                const Math::Size size(visible.Width(), visible.Height());
                if (std::unique_ptr<Graphics::Surface> copy =
                        screen.CreateCompatibleSurface(size)) {
                    copy->Clear(0xFFFFFFFFu);
                    Math::Rectangle region = visible;
                    region.Offset(-visible.left, -visible.top);
                    // Region and origin move by the same amount: with the visible part at (23, 40)
                    // and the page at (23, -60), the copy is drawn from (0, 0) with the page at
                    // (0, -100). The placement below moves the result back.
                    document->PagePixelCopy(
                        pageView->PageIndex(), *copy, zoom, angle, region,
                        Math::Point(origin.x - visible.left, origin.y - visible.top));
                    copy->ConvertToBlackAndWhite(0);
                    Math::Matrix placement;
                    placement.Translate(visible.left, visible.top, false);
                    copy->CopyTo(back, size, placement, Math::Matrix());
                }
            }
            around.Exclude(RegionOf(visible));
            Graphics::CairoRegion off = RegionOf(visible);
            off.Exclude(onPaper);
            outside.Unite(off);
        }
        // After the pages, so that the annotations lie over them.
        GetWidgetAnnotations().Draw(back);

        // The rulers measure the paper in inches of the first shown page's unit.
        if (first >= 0 && first < count) {
            // Without a first page there is no unit to measure in, and the rulers are left out.
            GetRulers().Update(static_cast<uint32_t>(client.cx), static_cast<uint32_t>(client.cy),
                               sheet_, sheet_, zoom, 1);
            GetRulers().Draw(back, screen, Math::Matrix());
        }

        // The texture already carries the tint, so one fill is enough. Without it the paper gets
        // the plain tint.
        if (const auto* texture = dynamic_cast<const Graphics::CairoImage*>(PaperTexture().get()))
            back.FillRegion(around, std::make_shared<Graphics::CairoBrush>(*texture),
                            Math::Matrix());
        else
            back.FillRegion(around, back.CreateBrush(kSheetTint), Math::Matrix());
        back.FillRegion(outside, back.CreateBrush(kOverflowTint), Math::Matrix());
        // Drawn after both fills, so that neither covers the outline.
        back.DrawRectangle(sheet_, back.CreatePen(kSheetOutline, 1.0f), Math::Matrix());
    }
    // Outside the document check: without a loaded document the screen still gets the background.
    back.CopyTo(screen, clientSize, Math::Matrix(), Math::Matrix());
}
