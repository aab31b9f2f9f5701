/*
 * Paints a shading pattern either straight onto a surface or into an image that serves as a brush.
 * DoLoad fetches the shading and its graphics state, and Paint draws them. CreateBrush settles on
 * a rectangle in pattern space, lets Paint fill an image of it at device resolution, and gives the
 * brush the matrix that puts the image back in place.
 */
#include "shadings/pattern_shading.h"

#include <algorithm>
#include <cmath>

#include "colour/color.h"
#include "elements/draw_context.h"
#include "elements/surface_state_scope.h"
#include "geometry/tetragon.h"
#include "graphics/cairo_brush.h"
#include "graphics/cairo_image.h"
#include "graphics/cairo_surface.h"
#include "objects/pdf_objects.h"
#include "resources/graphics_state.h"
#include "resources/repository.h"
#include "resources/shading.h"
#include "shadings/shading_helper.h"

namespace Core {

PatternShading::~PatternShading() = default;

void PatternShading::DoLoad(PDFObject* object, ResourceContext* context) {
    Pattern::DoLoad(object, context);
    Repository* repository = Repository::FromContext(context);
    // Leaving early keeps shading_ unset, and then Paint draws nothing and CreateBrush returns
    // null.
    if (repository == nullptr || object == nullptr)
        return;
    PDFObjectDictionary* dictionary = object->AsDictionary(repository->GetFile());
    if (dictionary == nullptr)
        return;
    if (PDFObject* entry = dictionary->GetObject("ExtGState"))
        state_ = repository->GetGraphicsState(entry);
    if (PDFObject* entry = dictionary->GetObject("Shading"))
        shading_ = repository->GetShading(entry);
}

float PatternShading::GetSmoothness() const {
    return state_ != nullptr ? state_->GetSmoothness() : kDefaultSmoothness;
}

void PatternShading::Paint(DrawContext* context, const std::atomic<bool>& stop) {
    if (stop.load(std::memory_order_relaxed) || shading_ == nullptr || context == nullptr ||
        context->surface == nullptr)
        return;
    Graphics::Surface& surface = *context->surface;
    // The background covers the whole surface and is forced opaque by setting the alpha byte.
    if (const std::shared_ptr<Color>& background = shading_->GetBackground())
        surface.Clear(0xFF000000u | background->ToRGB(0));
    SurfaceStateScope state(surface);
    shading_->Draw(context, GetSmoothness(), stop);
}

std::shared_ptr<Graphics::Brush> PatternShading::CreateBrush(DrawContext* context,
                                                             uint32_t /*argb*/) {
    // A null context is allowed; with one, CanNest stops patterns from nesting without end.
    if (shading_ == nullptr || (context != nullptr && !context->CanNest()))
        return nullptr;
    Math::Rectangle rect = shading_->GetBoundingBox();
    if (rect.IsEmpty() && context != nullptr) {
        rect = context->area;
        if (rect.IsEmpty() && context->surface != nullptr) {
            // Everything is to be painted: what the surface shows.
            const Math::Size pixels = context->surface->GetPixelSize();
            Math::Tetragon device(ShadingDraw::FillBox(0.0f, 0.0f, pixels.width, pixels.height));
            context->surface->GetTransform().GetInverted().TransformTetragon(device);
            rect = device.GetBoundingRectangle();
        }
        // The area is in the space the pattern matrix maps onto.
        Math::Tetragon corners(rect);
        GetMatrix().GetInverted().TransformTetragon(corners);
        rect = corners.GetBoundingRectangle();
    }
    rect.Normalize();
    // Checked before the sizes are computed: an infinite or undefined edge could not be converted
    // to a pixel count.
    if (rect.IsEmpty() || !std::isfinite(rect.left) || !std::isfinite(rect.right) ||
        !std::isfinite(rect.top) || !std::isfinite(rect.bottom))
        return nullptr;

    double scale = 1.0;
    if (context != nullptr && context->surface != nullptr)
        scale = ShadingDraw::DeviceScale(GetMatrix() * context->surface->GetTransform());
    // Caps the longer side: if it comes to twice kMaxImagePixels, the scale is halved, and both
    // sides shrink in proportion.
    const double largest = std::max(rect.Width(), rect.Height()) * scale + 0.5;
    if (largest > kMaxImagePixels)
        scale *= kMaxImagePixels / largest;
    // Adding a half before rounding leaves room for partial pixels: 10 gives 11, 10.2 gives 11,
    // and 0.2 still gives 1.
    const uint32_t width =
        static_cast<uint32_t>(std::max(1.0, std::round(rect.Width() * scale + 0.5)));
    const uint32_t height =
        static_cast<uint32_t>(std::max(1.0, std::round(rect.Height() * scale + 0.5)));
    auto image =
        std::make_shared<Graphics::CairoImage>(width, height, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(*image);
    // Starts transparent, so places the shading does not reach stay see-through in the brush.
    surface.Clear(0);
    surface.SetAntialiasing(true);
    surface.SetHighQualityInterpolation(false);
    // Pattern space from the rectangle's lower-left corner onto the pixels.
    surface.Transform() = Math::Matrix::MatrixFromCoefficients(
        static_cast<float>(scale), 0.0f, 0.0f, static_cast<float>(scale),
        static_cast<float>(-rect.left * scale), static_cast<float>(-rect.bottom * scale));
    DrawContext inner(&surface, rect, true);
    inner.nesting = context != nullptr ? context->nesting + 1 : 1;
    // A private flag that is never set: the image is always drawn to the end, not cut short by a
    // caller.
    const std::atomic<bool> stop(false);
    Paint(&inner, stop);

    auto brush = std::make_shared<Graphics::CairoBrush>(*image);
    // The inverse of the surface transform above: with scale 2 and left 10, x = 15 was drawn at
    // pixel 10, and 10 / 2 + 10 leads back to 15.
    const Math::Matrix imageToPattern = Math::Matrix::MatrixFromCoefficients(
        static_cast<float>(1.0 / scale), 0.0f, 0.0f, static_cast<float>(1.0 / scale), rect.left,
        rect.bottom);
    // The order matters: pixels go to pattern space first, then through the pattern matrix.
    brush->Transform() = imageToPattern * GetMatrix();
    return brush;
}

}  // namespace Core
