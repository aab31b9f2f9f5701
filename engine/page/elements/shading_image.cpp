/*
 * Paints, writes and measures a shading placed on a page. An opaque fill goes straight to the
 * surface, while a partly transparent one takes a detour through an offscreen picture covering
 * just the affected device pixels. The offscreen path shifts the transform by the box origin when
 * drawing into the picture and adds the same origin back when placing it, so both paths land on
 * the same pixels. Without a shading, nothing is painted or written.
 */
#include "engine/page/elements/shading_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/page/elements/page_element_visitor.h"
#include "engine/page/elements/surface_state_scope.h"
#include "engine/page/resources/shading.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/surface.h"

namespace Core {

ShadingImage::ShadingImage(std::string name, std::shared_ptr<Shading> shading,
                           const GraphicsParameters& parameters)
    : GraphicsObject(parameters), name_(std::move(name)), shading_(std::move(shading)) {}

ShadingImage::~ShadingImage() = default;

bool ShadingImage::HitTest(const Math::Point& point, PageElement*& hit) {
    return HitUnitSquare(point, hit);
}

void ShadingImage::WriteContent(OutputBuffer& out, PageResources& resources,
                                ContentWriteContext& context, PDFFile& file) {
    if (shading_ != nullptr)
        name_ = WriteResourceOperator(out, resources, context, file, shading_, "sh");
}

namespace {

// Pictures of a faded shading bigger than this are cut to it.
constexpr float kMaxSide = 32767.0f;

// The device pixels the shading may paint: the area through the transform, cut to the surface
// and rounded out. False when nothing is left.
bool DeviceBox(const DrawContext& context, Math::Rectangle& box) {
    Graphics::Surface& surface = *context.surface;
    const Math::Size pixels = surface.GetPixelSize();
    // Arguments run left, top, right, bottom, with top the larger number, so height is top minus
    // bottom.
    box = Math::Rectangle(0.0f, pixels.height, pixels.width, 0.0f);
    // An empty area sets no limit: the whole surface stays in the box.
    if (!context.area.IsEmpty()) {
        Math::Tetragon corners(context.area);
        surface.GetTransform().TransformTetragon(corners);
        Math::Rectangle placed = corners.GetBoundingRectangle();
        placed.Normalize();
        // Infinite or NaN corners must be rejected before the box is turned into integer picture
        // sizes.
        if (!std::isfinite(placed.left) || !std::isfinite(placed.right) ||
            !std::isfinite(placed.top) || !std::isfinite(placed.bottom) || !box.Intersect(placed))
            return false;
    }
    // Rounding outwards keeps partly covered edge pixels: a span from 10.3 to 20.6 becomes 10 to
    // 21, 11 pixels wide.
    box.RoundOut();
    // Only right and top move, so left and bottom remain valid as the picture's origin.
    box.right = std::min(box.right, box.left + kMaxSide);
    box.top = std::min(box.top, box.bottom + kMaxSide);
    return box.Width() >= 1.0f && box.Height() >= 1.0f;
}

}  // namespace

void ShadingImage::DrawInternal(DrawContext* context, const CancelFlag& cancel) {
    if (shading_ == nullptr)
        return;
    Graphics::Surface& surface = *context->surface;
    surface.SetHighQualityInterpolation(true);
    surface.SetAntialiasing(true);
    if (surface.fillAlpha >= 1.0f) {
        shading_->Draw(context, params.smoothness, cancel);
        return;
    }
    // A shading paints overlapping strips: faded one by one, their overlaps would come out
    // darker. It is drawn whole into a picture that is then painted with the fill alpha.
    Math::Rectangle box;
    // The alpha test comes first, so an invisible fill costs neither a box nor a picture. Past
    // this point both sides are at least one pixel.
    if (surface.fillAlpha <= 0.0f || !DeviceBox(*context, box))
        return;
    const auto width = static_cast<uint32_t>(box.Width());
    const auto height = static_cast<uint32_t>(box.Height());
    auto drawn =
        std::make_shared<Graphics::CairoImage>(width, height, Graphics::kImageFormatArgb32);
    {
        Graphics::CairoSurface target(*drawn);
        // Alpha zero: pixels the shading doesn't reach stay transparent and let the page show
        // through.
        target.Clear(0x00FFFFFFu);
        target.SetHighQualityInterpolation(true);
        target.SetAntialiasing(true);
        const Math::Matrix& transform = surface.GetTransform();
        // Scale and rotation are kept and only the origin moves. With box.left 40 and e 50, the
        // shading starts at x 10 in the picture, and the translation by 40 below brings it back to
        // 50.
        target.Transform() = Math::Matrix::MatrixFromCoefficients(
            transform.a(), transform.b(), transform.c(), transform.d(), transform.e() - box.left,
            transform.f() - box.bottom);
        // The area can be passed on unchanged, since it is measured before the transform and the
        // shifted transform maps it into the picture.
        DrawContext inner = context->Inner(&target, context->area, context->useFormCache);
        shading_->Draw(&inner, params.smoothness, cancel);
    }
    SurfaceStateScope state(surface);
    // The picture already holds device pixels, so the page's scale must not be applied a second
    // time; only the box origin remains.
    surface.Transform() =
        Math::Matrix::MatrixFromCoefficients(1.0f, 0.0f, 0.0f, 1.0f, box.left, box.bottom);
    surface.DrawImage(drawn);
}

Math::Rectangle ShadingImage::GetBoundingBox() const {
    if (shading_ == nullptr)
        return Math::Rectangle();
    return PlacedBounds(shading_->GetBoundingBox());
}

void ShadingImage::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitShadingImage(*this);
}

void ShadingImage::Accept(PageElementVisitor& visitor) {
    visitor.VisitShadingImage(*this);
}

}  // namespace Core
