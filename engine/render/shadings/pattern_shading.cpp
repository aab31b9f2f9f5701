/*
 * Takes a shading and an optional graphics state from a pattern's dictionary and draws the shading
 * either straight onto a surface or into the image of a brush. Paint and the brush's painter both
 * end in PaintShading. CreateBrush gives the brush two closures: the planner turns a matrix into a
 * rectangle and pixel size, the painter renders that plan. They hold copies and a shared pointer
 * to the shading, not the pattern, since the brush calls them again when its matrix changes.
 */
#include "engine/render/shadings/pattern_shading.h"

#include <algorithm>
#include <cmath>

#include "engine/base/geometry/tetragon.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/surface_state_scope.h"
#include "engine/page/resources/graphics_state.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/shading.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/shadings/pattern_brush.h"
#include "engine/render/shadings/shading_helper.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

PatternShading::~PatternShading() = default;

void PatternShading::DoLoad(PDFObject* object, ResourceContext* context) {
    Pattern::DoLoad(object, context);
    Repository* repository = Repository::FromContext(context);
    if (repository == nullptr || object == nullptr)
        return;
    PDFObjectDictionary* dictionary = object->AsDictionary(repository->GetFile());
    if (dictionary == nullptr)
        return;
    // Kept before the lookups, so that an unload after one of them threw still returns what was
    // taken.
    usesFrom_ = repository;
    if (PDFObject* entry = dictionary->GetObject("ExtGState"))
        state_ = repository->GetGraphicsState(entry);
    if (PDFObject* entry = dictionary->GetObject("Shading"))
        shading_ = repository->GetShading(entry);
}

void PatternShading::DoUnload() {
    if (usesFrom_ != nullptr) {
        // The uses go back while the pointers are still held; either may be null if its entry was
        // missing.
        usesFrom_->ReleaseUse(shading_);
        usesFrom_->ReleaseUse(state_);
    }
    usesFrom_ = nullptr;
    shading_.reset();
    state_.reset();
}

float PatternShading::GetSmoothness() const {
    // A state without a smoothness entry still answers with its own value; the default here is for
    // patterns with no state.
    return state_ != nullptr ? state_->GetSmoothness() : kDefaultSmoothness;
}

void PatternShading::Paint(DrawContext* context, const std::atomic<bool>& stop) {
    if (stop.load(std::memory_order_relaxed) || shading_ == nullptr || context == nullptr ||
        context->surface == nullptr)
        return;
    PaintShading(*shading_, GetSmoothness(), *context, stop);
}

std::shared_ptr<Graphics::Brush> PatternShading::CreateBrush(DrawContext* context,
                                                             uint32_t /*argb*/) {
    if (shading_ == nullptr || context == nullptr || context->surface == nullptr ||
        !context->CanNest())
        return nullptr;
    const Math::Rectangle box = shading_->GetBoundingBox();
    const Math::Size pixels = context->surface->GetPixelSize();
    auto planner = [box,
                    pixels](const Math::Matrix& toDevice) -> std::optional<PatternBrush::Plan> {
        // What the surface shows, in pattern space, cut to the shading's box.
        Math::Tetragon device(ShadingDraw::FillBox(0.0f, 0.0f, pixels.width, pixels.height));
        // A rotated or skewed matrix turns the surface into a slanted quadrilateral, hence the
        // bounding rectangle around it.
        toDevice.GetInverted().TransformTetragon(device);
        Math::Rectangle rect = device.GetBoundingRectangle();
        rect.Normalize();
        // Intersect runs just for a box of more than four times the visible area, and cuts rect in
        // place; with no overlap the whole box is used. For a visible 200 by 100, a box of 100 by
        // 50 stays whole (5000 against 80000), while one of 1000 by 1000 is cut.
        if (!box.IsEmpty()) {
            Math::Rectangle boxed(box);
            boxed.Normalize();
            // The box is rendered whole while it is small enough, so that the image does not
            // depend on what is visible.
            if (boxed.Width() * boxed.Height() <= rect.Width() * rect.Height() * 4.0f ||
                !rect.Intersect(boxed))
                rect = boxed;
        }
        if (rect.IsEmpty() || !std::isfinite(rect.left) || !std::isfinite(rect.right) ||
            !std::isfinite(rect.top) || !std::isfinite(rect.bottom))
            return std::nullopt;
        // The longer of the two mapped unit vectors sets one scale for both directions, so an
        // uneven matrix loses no detail along its stretched side.
        double scale = ShadingDraw::DeviceLength(toDevice, 1.0f, 0.0f);
        scale =
            std::max(scale, static_cast<double>(ShadingDraw::DeviceLength(toDevice, 0.0f, 1.0f)));
        if (!(scale > 0.0) || !std::isfinite(scale))
            scale = 1.0;
        // The half pixel matches the rounding below: 10000 units at scale 1 give 10000.5, the
        // scale drops to about 0.4096, and the width rounds to exactly 4096.
        const double largest = std::max(rect.Width(), rect.Height()) * scale + 0.5;
        if (largest > kMaxImagePixels)
            scale *= kMaxImagePixels / largest;
        // A width of 10 at one pixel per unit gives 11 pixels.
        PatternBrush::Plan plan;
        plan.width = static_cast<uint32_t>(std::max(1.0, std::round(rect.Width() * scale + 0.5)));
        plan.height = static_cast<uint32_t>(std::max(1.0, std::round(rect.Height() * scale + 0.5)));
        // The rectangle grows to the whole pixels, which keeps the density equal to the scale: 100
        // units at scale 1 become 101 pixels showing 101 units.
        rect.right = static_cast<float>(rect.left + plan.width / scale);
        rect.top = static_cast<float>(rect.bottom + plan.height / scale);
        plan.rect = rect;
        return plan;
    };
    auto painter = [shading = shading_, smoothness = GetSmoothness(),
                    outer = context->Nested()](const PatternBrush::Plan& plan) {
        auto image = std::make_shared<Graphics::CairoImage>(plan.width, plan.height,
                                                            Graphics::kImageFormatArgb32);
        Graphics::CairoSurface surface(*image);
        surface.Clear(0);
        surface.SetAntialiasing(true);
        surface.SetHighQualityInterpolation(false);
        const double scaleX = plan.width / static_cast<double>(plan.rect.Width());
        const double scaleY = plan.height / static_cast<double>(plan.rect.Height());
        // Puts the rectangle's lower left corner at pixel (0, 0) without flipping y, as the brush
        // expects: with left at 20 and scale 2, x = 20 lands on 40 - 40 = 0.
        surface.Transform() = Math::Matrix::MatrixFromCoefficients(
            static_cast<float>(scaleX), 0.0f, 0.0f, static_cast<float>(scaleY),
            static_cast<float>(-plan.rect.left * scaleX),
            static_cast<float>(-plan.rect.bottom * scaleY));
        DrawContext inner = outer.Inner(&surface, plan.rect, true);
        // The image is not cancellable, because the brush keeps it as finished.
        const std::atomic<bool> stop(false);
        PaintShading(*shading, smoothness, inner, stop);
        return image;
    };
    auto brush = std::make_shared<PatternBrush>(planner, painter, context->surface->GetTransform(),
                                                GetMatrix());
    // Construction has already tried to render, so no image here means the planner found nothing
    // to show.
    if (!brush->HasImage())
        return nullptr;
    return brush;
}

void PatternShading::PaintShading(Shading& shading, float smoothness, DrawContext& context,
                                  const std::atomic<bool>& stop) {
    Graphics::Surface& surface = *context.surface;
    // Cleared before the shading is drawn and forced opaque, so it shows wherever the shading
    // leaves gaps.
    if (const std::shared_ptr<Color>& background = shading.GetBackground())
        surface.Clear(0xFF000000u | background->ToRGB(0));
    SurfaceStateScope state(surface);
    shading.Draw(&context, smoothness, stop);
}

}  // namespace Core
