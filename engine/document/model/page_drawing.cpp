// The rasters of a page and its drawing onto surfaces.

#include <cmath>
#include <cstdint>
#include <mutex>

#include "engine/base/geometry/tetragon.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_workers.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/surface_state_scope.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/paper_backdrop.h"
#include "engine/render/graphics/surface.h"
#include "engine/render/graphics/surface_state_guard.h"
#include "engine/render/images/image1.h"

namespace Core {

namespace {

constexpr double kInchesPerPoint = 0.013889;
constexpr float kPixelsPerInch = 96.0f;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Rotation by the angle about the rectangle, moved back so its top-left corner stays put, then
// the zoom: the view part of the display matrix.
Math::Matrix ViewMatrix(const Math::Size& size, float zoom, float angle) {
    Math::Matrix m;
    m.RotateBox(angle, Math::Rectangle::RectangleFromSize(size), false);
    m.ScalePercent(zoom, false);
    return m;
}

// Whether the whole quarter turns in the angle are odd (the sign kept, as -90 is odd too).
bool OddQuarterTurns(float angle) {
    return (static_cast<int32_t>(angle) / 90) % 2 != 0;
}

Math::Rectangle Moved(Math::Rectangle r, float dx, float dy) {
    r.Offset(dx, dy);
    return r;
}

Math::Matrix Translation(float dx, float dy) {
    return Math::Matrix::MatrixFromCoefficients(1.0f, 0.0f, 0.0f, 1.0f, dx, dy);
}

// Copies a block of the raster one to one: the part of the page at `pageRegion` (device pixels
// of the raster's space) to the target at (left, top).
void CopyBlock(const PageRaster& raster, Graphics::Surface& target,
               const Math::Rectangle& pageRegion, float left, float top) {
    const Math::Size size(pageRegion.Width(), pageRegion.Height());
    raster.surface->CopyTo(
        target, size, Translation(left, top),
        Translation(pageRegion.left - raster.region.left,
                    std::min(pageRegion.top, pageRegion.bottom) - raster.region.top));
}

bool Covers(const PageRaster& raster, float zoom, float angle, const Math::Rectangle& region) {
    return raster.surface && raster.zoom == zoom && raster.angle == angle &&
           raster.region.ContainsRectangle(region);
}

// The page-space box of the raster's region.
Math::Rectangle PageArea(const Math::Rectangle& region, const Math::Matrix& display) {
    Math::Tetragon corners(region);
    display.GetInverted().TransformTetragon(corners);
    return corners.GetBoundingRectangle();
}

// The whole page in device pixels at the matrix, with its top-left corner at the origin.
Math::Rectangle DeviceBounds(Page& page, const Math::Matrix& display) {
    Math::Tetragon corners = Math::Tetragon::TetragonFromSize(page.GetCropBoxSize());
    display.TransformTetragon(corners);
    const Math::Rectangle bounds = corners.GetBoundingRectangle();
    return {0.0f, 0.0f, bounds.Width(), bounds.Height()};
}

// Sets the raster up for the zoom and angle on a new opaque white surface compatible with the
// given one. It covers the whole page, rounded outwards to whole pixels, unless the page needs
// more pixels than the screen has; then only the visible region. The thumbnail gives up the
// whole page one pixel earlier, at exactly the screen's pixel count (`atScreenSize`): the two
// rasters were set up so from the start, and views rely on when each covers the whole page.
void SetUpRaster(PageRaster& raster, Page& page, Graphics::Surface& surface, float zoom,
                 float angle, const Math::Matrix& display, const Math::Rectangle& visibleRegion,
                 int32_t screenPixels, bool atScreenSize) {
    raster.zoom = zoom;
    raster.angle = angle;
    Math::Rectangle whole = DeviceBounds(page, display);
    const auto area = static_cast<int64_t>(whole.Area());
    if (area > screenPixels || (atScreenSize && area == screenPixels)) {
        raster.region = visibleRegion;
    } else {
        whole.left = std::floor(whole.left);
        whole.top = std::floor(whole.top);
        whole.right = std::ceil(whole.right);
        whole.bottom = std::ceil(whole.bottom);
        raster.region = whole;
    }
    std::shared_ptr<Graphics::Surface> pixels =
        surface.CreateCompatibleSurface(Math::Size(raster.region.Width(), raster.region.Height()));
    if (pixels) {
        pixels->Clear(kOpaqueWhite);
    }
    raster.surface = std::move(pixels);
}

}  // namespace

void Page::UpdateDeviceMetrics(Graphics::Surface& surface) {
    const Math::Size pixels = surface.GetPixelSize();
    screenPixels_ = static_cast<int32_t>(
        std::lround(static_cast<double>(pixels.width) * static_cast<double>(pixels.height)));
    const float userUnit = pdfPage_ == nullptr ? 1.0f : pdfPage_->GetUserUnit();
    const float perUnit = static_cast<float>(userUnit * kInchesPerPoint) * kPixelsPerInch;
    pixelsPerUnitX_ = perUnit;
    pixelsPerUnitY_ = perUnit;
    deviceMetricsSet_ = true;
}

Math::Matrix Page::GetDisplayMatrix(float zoom, float angle, bool withPageRotation) {
    const Math::Rectangle box = GetCropBox();
    const Math::Size size = GetSize();
    Math::Matrix m;
    if (withPageRotation) {
        m.RotateBox(static_cast<float>(GetRotate()), box, false);
    }
    m.Translate(-box.left, -std::min(box.bottom, box.top), false);
    m.Flip(false, true, false);
    const Math::Size perUnit = GetDevicePixelsPerUnit();
    m.Multiply(Math::Matrix::MatrixFromCoefficients(perUnit.width, 0.0f, 0.0f, perUnit.height, 0.0f,
                                                    0.0f));
    // The display height after the view rotation: the width of the rotated size rectangle for
    // odd quarter turns.
    Math::Rectangle rotated = Math::Rectangle::RectangleFromSize(size);
    Math::Matrix turn;
    turn.RotateBox(angle, rotated, false);
    turn.TransformRectangle(rotated);
    m.Translate(0.0f, OddQuarterTurns(angle) ? rotated.Width() : rotated.Height(), false);
    m.Multiply(ViewMatrix(size, zoom, angle));
    return m;
}

bool Page::PrepareRaster(Graphics::Surface& surface, float zoom, float angle,
                         const Math::Rectangle& visibleRegion) {
    {
        std::lock_guard raster(rasterMutex_);
        if (Covers(Used().workRaster, zoom, angle, visibleRegion)) {
            return false;
        }
    }
    // Off the renderer's queue before the raster lock, in the workers' lock order.
    if (GetRenderState() == RenderQueued && document_ != nullptr) {
        document_->GetPageRenderer().Remove(this);
    }
    std::lock_guard raster(rasterMutex_);
    UpdateDeviceMetrics(surface);
    {
        std::lock_guard front(frontMutex_);
        displayMatrix_ = GetDisplayMatrix(zoom, angle, true);
    }
    SetUpRaster(Used().workRaster, *this, surface, zoom, angle, displayMatrix_, visibleRegion,
                screenPixels_, false);
    renderState_.store(RenderPending);
    return true;
}

void Page::DrawRasterContent(PageRaster& raster, const Math::Matrix& matrix,
                             const CancelFlag& cancel) {
    Graphics::Surface& surface = *raster.surface;
    surface.SetAntialiasing(false);
    surface.SetHighQualityInterpolation(false);
    surface.Transform() = matrix * Translation(-raster.region.left, -raster.region.top);
    surface.ApplyTransform();
    std::lock_guard content(contentMutex_);
    DrawContext context(&surface, PageArea(raster.region, matrix), true);
    Graphics::PaperBackdrop::NeedsBackdrop(surface);
    const auto draw = [&] {
        DrawContent(context, cancel);
        if (document_ != nullptr && !cancel.load()) {
            if (CoreColontitleMng* colontitles = document_->GetColontitleManager()) {
                colontitles->DrawOnPage(context, cancel, *this);
            }
        }
    };
    draw();
    // A blend mode that needs the page's transparent backdrop: drawn again over one, which
    // then is flattened onto white.
    if (Graphics::PaperBackdrop::NeedsBackdrop(surface) && !cancel.load()) {
        Graphics::PaperBackdrop::Clear(surface);
        draw();
        Graphics::PaperBackdrop::Flatten(surface, kOpaqueWhite);
    }
}

void Page::RenderRaster(const CancelFlag* cancel) {
    if (GetRenderState() == RenderDone) {
        return;
    }
    std::lock_guard raster(rasterMutex_);
    // Drawn by another thread while this one waited for the raster.
    if (!Used().workRaster.surface || GetRenderState() == RenderDone) {
        return;
    }
    CancelFlag notCancelled{false};
    DrawRasterContent(Used().workRaster, displayMatrix_,
                      cancel != nullptr ? *cancel : notCancelled);
    {
        std::lock_guard front(frontMutex_);
        Used().frontRaster = Used().workRaster;
    }
    renderState_.store(RenderDone);
}

bool Page::RequestRender(Graphics::Surface& surface, float zoom, float angle,
                         const Math::Rectangle& visibleRegion) {
    // A page of no document has no renderer to queue on: its raster is prepared, not queued.
    if (!PrepareRaster(surface, zoom, angle, visibleRegion) || document_ == nullptr)
        return false;
    document_->GetPageRenderer().Enqueue(this);
    return true;
}

void Page::RenderNow(Graphics::Surface& surface, float zoom, float angle,
                     const Math::Rectangle& visibleRegion) {
    const auto access = FileAccess();
    // A raster already prepared for this view and still queued is drawn here instead; one
    // that the renderer is drawing is waited for.
    if (!PrepareRaster(surface, zoom, angle, visibleRegion) && GetRenderState() == RenderQueued &&
        document_ != nullptr) {
        document_->GetPageRenderer().Remove(this);
    }
    const CancelFlag cancel{false};
    RenderRaster(&cancel);
}

bool Page::PrepareThumbnail(Graphics::Surface& surface, float zoom, float angle,
                            const Math::Rectangle& visibleRegion) {
    {
        std::lock_guard raster(rasterMutex_);
        if (Covers(Used().thumbnailRaster, zoom, angle, visibleRegion)) {
            return false;
        }
    }
    if (document_ != nullptr) {
        document_->GetThumbRenderer().Remove(this);
    }
    std::lock_guard raster(rasterMutex_);
    UpdateDeviceMetrics(surface);
    SetUpRaster(Used().thumbnailRaster, *this, surface, zoom, angle,
                GetDisplayMatrix(zoom, angle, true), visibleRegion, screenPixels_, true);
    return true;
}

void Page::RenderThumbnail(const CancelFlag* /*cancel*/) {
    std::lock_guard raster(rasterMutex_);
    if (!Used().thumbnailRaster.surface) {
        return;
    }
    // Thumbnails are small and cheap: they are never cancelled.
    const CancelFlag notCancelled{false};
    DrawRasterContent(
        Used().thumbnailRaster,
        GetDisplayMatrix(Used().thumbnailRaster.zoom, Used().thumbnailRaster.angle, true),
        notCancelled);
}

void Page::RequestThumbnail(Graphics::Surface& surface, float zoom, float angle,
                            const Math::Rectangle& visibleRegion) {
    if (PrepareThumbnail(surface, zoom, angle, visibleRegion) && document_ != nullptr) {
        document_->GetThumbRenderer().Enqueue(this);
    }
}

bool Page::Draw(Graphics::Surface& target, float zoom, float angle, const Math::Rectangle& region,
                const Math::Point& origin) {
    const Math::Rectangle wanted = Moved(region, -origin.x, -origin.y);
    if (GetRenderState() == RenderDone) {
        std::unique_lock raster(rasterMutex_, std::try_to_lock);
        // A raster being replaced is not waited for: the front raster serves meanwhile.
        if (raster.owns_lock() && GetRenderState() == RenderDone &&
            Covers(Used().workRaster, zoom, angle, wanted)) {
            CopyBlock(Used().workRaster, target, wanted, region.left,
                      std::min(region.top, region.bottom));
            return true;
        }
    }
    std::lock_guard front(frontMutex_);
    if (Used().frontRaster.surface) {
        if (region.Width() <= 0.0f || region.Height() <= 0.0f) {
            return true;
        }
        const Math::Size size = GetSize();
        // Front raster pixels to the requested zoom and angle.
        const Math::Matrix m =
            ViewMatrix(size, Used().frontRaster.zoom, Used().frontRaster.angle).GetInverted() *
            ViewMatrix(size, zoom, angle);
        Math::Rectangle shown = Used().frontRaster.region;
        m.TransformRectangle(shown);
        shown.Normalize();
        Math::Rectangle visible = wanted;
        visible.Normalize();
        if (!shown.Intersect(visible)) {
            return true;
        }
        Math::Rectangle block = shown;
        m.GetInverted().TransformRectangle(block);
        block.Normalize();
        const float blockTop = std::min(block.top, block.bottom);
        const Math::Matrix placement =
            Translation(block.left, blockTop) * m * Translation(origin.x, origin.y);
        const Math::Size blockSize(block.Width(), block.Height());
        const Math::Matrix source = Translation(block.left - Used().frontRaster.region.left,
                                                blockTop - Used().frontRaster.region.top);
        // A raster at the zoom and angle asked for is copied pixel for pixel; one made for
        // another zoom is filtered, so that text stays legible scaled either way.
        if (Used().frontRaster.zoom == zoom && Used().frontRaster.angle == angle) {
            Used().frontRaster.surface->CopyTo(target, blockSize, placement, source);
        } else {
            Used().frontRaster.surface->StretchCopyTo(target, blockSize, blockSize, placement,
                                                      source);
        }
    } else if (Used().workRaster.surface) {
        const float top = std::min(region.top, region.bottom);
        if (Graphics::PaperBackdrop::IsTransparent(*Used().workRaster.surface)) {
            // Still drawing over its transparent backdrop: white paper until it is done.
            const Graphics::SurfaceStateGuard state(target);
            target.Transform() = Math::Matrix();
            target.ApplyTransform();
            target.FillRectangle(Math::Rectangle(region.left, top, region.left + wanted.Width(),
                                                 top + wanted.Height()),
                                 target.CreateBrush(kOpaqueWhite), Math::Matrix());
        } else {
            // Still drawing: what there is so far, one to one.
            CopyBlock(Used().workRaster, target, wanted, region.left, top);
        }
    }
    return true;
}

bool Page::DrawThumbnail(Graphics::Surface& target, float zoom, float angle,
                         const Math::Rectangle& region, const Math::Point& origin) {
    Math::Rectangle wanted = Moved(region, -origin.x, -origin.y);
    wanted.Normalize();
    wanted.left = std::floor(wanted.left);
    wanted.right = std::ceil(wanted.right);
    const float top = std::floor(std::min(wanted.top, wanted.bottom));
    const float bottom = std::ceil(std::max(wanted.top, wanted.bottom));
    wanted.top = top;
    wanted.bottom = bottom;
    std::unique_lock raster(rasterMutex_, std::try_to_lock);
    if (!raster.owns_lock() || !Covers(Used().thumbnailRaster, zoom, angle, wanted)) {
        return false;
    }
    CopyBlock(Used().thumbnailRaster, target, wanted, wanted.left + origin.x,
              wanted.top + origin.y);
    return true;
}

int64_t Page::GetRasterPixelCount() {
    std::lock_guard raster(rasterMutex_);
    const UsedState* used = UsedIfAny();
    if (used == nullptr) {
        return 0;
    }
    return static_cast<int64_t>(static_cast<int32_t>(used->workRaster.region.Width())) *
           static_cast<int32_t>(used->workRaster.region.Height());
}

void Page::PlaceOnSurface(Graphics::Surface& surface, float zoom, float angle,
                          const Math::Matrix& matrix, bool matrixFirst) {
    UpdateDeviceMetrics(surface);
    const Math::Matrix display = GetDisplayMatrix(zoom, angle, true);
    surface.Transform() = matrixFirst ? matrix * display : display * matrix;
    surface.ApplyTransform();
    surface.SetAntialiasing(false);
    surface.SetHighQualityInterpolation(false);
}

void Page::DrawToSurface(Graphics::Surface& surface, float zoom, float angle,
                         const Math::Matrix& matrix, bool matrixFirst) {
    const auto access = FileAccess();
    const SurfaceStateScope state(surface);
    PlaceOnSurface(surface, zoom, angle, matrix, matrixFirst);
    DrawContext context(&surface, GetCropBox(), false);
    const CancelFlag notCancelled{false};
    {
        std::lock_guard content(contentMutex_);
        DrawContent(context, notCancelled);
        if (document_ != nullptr) {
            if (CoreColontitleMng* colontitles = document_->GetColontitleManager()) {
                colontitles->DrawOnPage(context, notCancelled, *this);
            }
        }
    }
    // The widgets of form fields and the annotations no GUI object shows belong to the page's
    // picture; hidden ones stay hidden.
    AnnotationsManager& annotations = GetAnnotationsManager();
    for (const auto& widget : annotations.GetWidgets()) {
        if (!widget->IsDeleted()) {
            DrawContext each = context;
            widget->Draw(each, false);
        }
    }
    DrawOtherAnnotations(annotations, context);
}

void Page::DrawOtherAnnotations(AnnotationsManager& annotations, const DrawContext& context) {
    for (const auto& other : annotations.GetOtherAnnotations()) {
        if (!other->IsDeleted()) {
            DrawContext each = context;
            other->Draw(each, false);
        }
    }
}

void Page::DrawAnnotations(Graphics::Surface& surface, float zoom, float angle,
                           const Math::Matrix& matrix, bool matrixFirst, bool withLinks,
                           MarkupDrawing markups, OtherDrawing others) {
    const auto access = FileAccess();
    const SurfaceStateScope state(surface);
    PlaceOnSurface(surface, zoom, angle, matrix, matrixFirst);
    DrawContext context(&surface, Math::Rectangle(), false);
    AnnotationsManager& annotations = GetAnnotationsManager();
    if (others == kWithOthers)
        DrawOtherAnnotations(annotations, context);
    // Replies are annotations of the page too, held by the markups they answer.
    const auto drawMarkup = [&context](const auto& self,
                                       const std::shared_ptr<MarkupAnnotation>& markup,
                                       bool drawSelf) -> void {
        if (markup->IsDeleted()) {
            return;
        }
        if (drawSelf) {
            DrawContext each = context;
            markup->Draw(each, false);
        }
        for (const auto& reply : markup->GetReplies()) {
            self(self, reply, true);
        }
    };
    const auto managed = [markups](int32_t type) {
        switch (type) {
            case Annotation::kText:
            case Annotation::kTextMarkup:
            case Annotation::kStamp:
            case Annotation::kInk:
            case Annotation::kSquare:
            case Annotation::kCircle:
                return markups == kUnmanagedMarkups;
            default:
                return false;
        }
    };
    for (const auto& markup : annotations.GetMarkups()) {
        drawMarkup(drawMarkup, markup, !managed(markup->GetType()));
    }
    for (const auto& link : annotations.GetLinks()) {
        if (withLinks && !link->IsDeleted()) {
            DrawContext each = context;
            link->Draw(each, false);
        }
    }
}

void Page::DrawSelection(Graphics::Surface& surface, const Math::Rectangle& placement) {
    const SurfaceStateScope state(surface);
    surface.Transform() = GetCurrentDisplayMatrix() *
                          Translation(placement.left, std::min(placement.top, placement.bottom));
    surface.ApplyTransform();
    DrawSelectionOn(surface);
}

void Page::DrawSelection(Graphics::Surface& surface) {
    const SurfaceStateScope state(surface);
    DrawSelectionOn(surface);
}

void Page::DrawSelectionOn(Graphics::Surface& surface) {
    DrawContext context(&surface, Math::Rectangle(), true);
    {
        std::unique_lock content(contentMutex_, std::try_to_lock);
        if (!content.owns_lock()) {
            return;
        }
        Used().content.DrawSelection(&context);
    }
    if (document_ != nullptr) {
        if (CoreColontitleMng* colontitles = document_->GetColontitleManager()) {
            colontitles->DrawSelection(context, *this);
        }
    }
}

std::shared_ptr<Image1> Page::GetElementBitmap(PageElement& element) {
    switch (element.GetType()) {
        case PageElement::kRasterImage: {
            const auto* image = dynamic_cast<const XObjectImage*>(
                static_cast<RasterImage&>(element).GetXObject().get());
            return image != nullptr ? image->GetDecodedImage() : nullptr;
        }
        case PageElement::kInlineImage:
            return static_cast<InlineImage&>(element).GetImage();
        default:
            return nullptr;
    }
}

std::shared_ptr<Graphics::Image> Page::RenderElementImage(PageElement& element) {
    const auto access = FileAccess();
    const std::shared_ptr<Image1> bitmap = GetElementBitmap(element);
    if (bitmap == nullptr || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) {
        return nullptr;
    }
    auto& object = static_cast<GraphicsObject&>(element);
    const Math::Matrix display = GetCurrentDisplayMatrix();
    // The bitmap's pixel grid is the unit square of the element's matrix.
    Math::Tetragon corners(Math::Rectangle(0.0f, 1.0f, 1.0f, 0.0f));
    (object.params.ctm * display).TransformTetragon(corners);
    Math::Rectangle placed = corners.GetBoundingRectangle();
    placed.Normalize();
    const auto width = static_cast<uint32_t>(std::max(0.0f, placed.Width()));
    const auto height = static_cast<uint32_t>(std::max(0.0f, placed.Height()));
    if (width == 0 || height == 0) {
        return nullptr;
    }
    auto picture =
        std::make_shared<Graphics::CairoImage>(width, height, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(*picture);
    surface.Clear(kOpaqueWhite);
    // As the rasters draw it.
    surface.SetAntialiasing(false);
    surface.SetHighQualityInterpolation(false);
    surface.Transform() = display * Translation(-placed.left, -std::min(placed.top, placed.bottom));
    surface.ApplyTransform();
    DrawContext context(&surface, Math::Rectangle(), false);
    const CancelFlag notCancelled{false};
    std::lock_guard content(contentMutex_);
    element.Draw(&context, notCancelled);
    return picture;
}

void Page::DrawContent(DrawContext& context, const CancelFlag& cancel) {
    // What fails to read only as it is drawn marks the page as a failure of its parse does.
    DrawContext content = context;
    content.incomplete = &contentIncomplete_;
    Used().content.Draw(&content, cancel);
}

bool Page::HasRasterForOtherZoom(float zoom, float angle) {
    std::unique_lock raster(rasterMutex_, std::try_to_lock);
    const UsedState* used = raster.owns_lock() ? UsedIfAny() : nullptr;
    return used != nullptr && used->workRaster.surface &&
           (used->workRaster.zoom != zoom || used->workRaster.angle != angle);
}

PageRaster Page::GetWorkRaster() {
    std::lock_guard raster(rasterMutex_);
    const UsedState* used = UsedIfAny();
    return used != nullptr ? used->workRaster : PageRaster();
}

PageRaster Page::GetFrontRaster() {
    std::lock_guard front(frontMutex_);
    const UsedState* used = UsedIfAny();
    return used != nullptr ? used->frontRaster : PageRaster();
}

PageRaster Page::GetThumbnailRaster() {
    std::lock_guard raster(rasterMutex_);
    const UsedState* used = UsedIfAny();
    return used != nullptr ? used->thumbnailRaster : PageRaster();
}

Math::Matrix Page::GetCurrentDisplayMatrix() {
    std::lock_guard front(frontMutex_);
    return displayMatrix_;
}

}  // namespace Core
