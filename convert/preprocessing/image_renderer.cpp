/*
 * Draws page elements into ARGB bitmaps through Cairo and measures the boxes they fill. The
 * drawing functions share one path: work out the placed size, let MakeCanvas create a bitmap
 * within the limits of FitBitmap, set the transform from page to pixels, draw, then drop the
 * surface and return the image. A null image means that no bitmap could be made. ImageRenderer
 * sits on top as a visitor that picks the drawing size by element kind, while the functions at the
 * end look into an element's XObject for callers and for the bounds.
 */
#include "convert/preprocessing/image_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/geometry/tetragon.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/form_bound_calculator.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/shading_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/page/elements/x_object_post_script.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/images/image1.h"

namespace Converter::Preprocessing {

namespace {

// A bitmap of the pixel size with a surface over it; `scale` shrinks the drawing when the
// bitmap had to be made smaller than asked.
struct Canvas {
    // The surface draws into this image's pixels, so it is declared after the image and destroyed
    // before it.
    std::shared_ptr<Graphics::CairoImage> image;
    std::unique_ptr<Graphics::CairoSurface> surface;
    float scale = 1.0f;
};

// A size that FitBitmap rejects leaves both pointers null, so callers test the image before they
// touch the surface.
Canvas MakeCanvas(double width, double height, uint32_t clear) {
    Canvas canvas;
    const BitmapSize size = FitBitmap(width, height);
    if (size.width == 0 || size.height == 0)
        return canvas;
    canvas.image = std::make_shared<Graphics::CairoImage>(size.width, size.height,
                                                          Graphics::kImageFormatArgb32);
    canvas.surface = std::make_unique<Graphics::CairoSurface>(*canvas.image);
    canvas.surface->Clear(clear);
    canvas.scale = size.scale;
    return canvas;
}

// The transform of the surface, the picture shrunk when it had to be.
void SetTransform(Canvas& canvas, Math::Matrix transform) {
    // The shrink is appended, so it acts last, on finished pixel positions: at scale 0.5 a point
    // meant for pixel 300 lands on 150. Callers can therefore build their matrices for the size
    // they asked for.
    if (canvas.scale != 1.0f)
        transform.ScalePercent(canvas.scale * 100.0f, false);
    canvas.surface->Transform() = transform;
}

void Draw(Core::PageElement& element, Canvas& canvas, const Math::Rectangle& area, bool formCache) {
    Core::DrawContext context(canvas.surface.get(), area, formCache);
    const Core::CancelFlag cancel{false};
    element.Draw(&context, cancel);
}

// Maps the y-up rectangle onto a bitmap of its size: y flipped, its corner at the origin.
Math::Matrix ToBitmap(const Math::Rectangle& placed, float top) {
    // The last call acts first on a point: the corner moves to the origin, y is negated, then the
    // height is added. For a box from y 100 to 140, a point at 130 becomes 30, then -30, then row
    // 10.
    Math::Matrix flip;
    flip.Translate(0.0f, placed.Height(), false);
    flip.Flip(false, true, true);
    flip.Translate(-placed.left, -top, true);
    return flip;
}

Math::Rectangle Placed(Math::Rectangle box, const Math::Matrix& transform) {
    transform.TransformRectangle(box);
    return box;
}

}  // namespace

BitmapSize FitBitmap(double width, double height) {
    BitmapSize size;
    // Written as negated comparisons so that NaN is rejected as well.
    if (!(width >= 1.0) || !(height >= 1.0) || !std::isfinite(width) || !std::isfinite(height))
        return size;
    double scale = 1.0;
    scale = std::min(scale, static_cast<double>(kMaxBitmapSide) / width);
    scale = std::min(scale, static_cast<double>(kMaxBitmapSide) / height);
    // Pixels grow with the square of the scale, hence the root: four times the allowed pixels
    // gives 0.5. The smallest of the three scales wins, and both sides shrink alike.
    scale = std::min(scale, std::sqrt(static_cast<double>(kMaxBitmapPixels) / (width * height)));
    size.width = static_cast<uint32_t>(std::min(width * scale, double{kMaxBitmapSide}));
    size.height = static_cast<uint32_t>(std::min(height * scale, double{kMaxBitmapSide}));
    // A very long, thin box can lose its short side: 1 by four times the side limit scales by
    // 0.25, and the width truncates to 0.
    if (size.width == 0 || size.height == 0)
        return {};
    size.scale = static_cast<float>(scale);
    return size;
}

// Shadings and forms have no pixel size of their own, so they go straight to RenderElement with
// two pixels per unit of their own space, whichever draw function was chosen.
void ImageRenderer::VisitShadingImage(Core::ShadingImage& element) {
    image_ = RenderElement(element, 2.0f, 2.0f, angle_);
}

void ImageRenderer::VisitRasterImage(Core::RasterImage& element) {
    const std::shared_ptr<Core::XObject>& object = element.GetXObject();
    if (object == nullptr)
        return;
    if (object->GetSubtype() != Core::XObject::kImage) {
        image_ = RenderElement(element, 2.0f, 2.0f, angle_);
        return;
    }
    const auto* picture = dynamic_cast<const Core::XObjectImage*>(object.get());
    const std::shared_ptr<Core::Image1> decoded =
        picture != nullptr ? picture->GetDecodedImage() : nullptr;
    // Without decoded samples there is no size to draw at, so this visit leaves image_ as it was.
    if (decoded == nullptr)
        return;
    image_ = drawFunction_(element, static_cast<float>(decoded->GetWidth()),
                           static_cast<float>(decoded->GetHeight()), angle_);
}

void ImageRenderer::VisitInlineImage(Core::InlineImage& element) {
    const std::shared_ptr<Core::Image1>& decoded = element.GetImage();
    if (decoded == nullptr)
        return;
    image_ = drawFunction_(element, static_cast<float>(decoded->GetWidth()),
                           static_cast<float>(decoded->GetHeight()), angle_);
}

// Pictures come out in their stored pixel size and unturned; forms and shadings still take the
// RenderElement path, here with angle 0.
std::shared_ptr<Graphics::Image> ExtractImage(Core::PageElement& element) {
    ImageRenderer renderer(DrawImageAtNativeSize, 0);
    element.Accept(renderer);
    return renderer.GetImage();
}

std::shared_ptr<Graphics::Image> RenderImage(Core::PageElement& element, int32_t angle) {
    ImageRenderer renderer(RenderElement, angle);
    element.Accept(renderer);
    return renderer.GetImage();
}

std::shared_ptr<Graphics::Image> RenderElement(Core::GraphicsObject& element, float fx, float fy,
                                               int32_t angle) {
    const Math::MatrixDecomposition scale = element.params.ctm.GetScale();
    // Both scales are divisors below, so zero and NaN end here.
    if (!(scale.scaleX > 0.0f) || !(scale.scaleY > 0.0f))
        return nullptr;
    const Math::Rectangle bounds = element.GetCornerTetragon().GetBoundingRectangle();
    Math::Matrix toPicture;
    // Applied to a point: the scale along the page's axes, then the turn.
    toPicture.RotateBox(static_cast<float>(angle), bounds, false);
    // Dividing by the matrix scale cancels the size on the page: an image 400 pixels wide shown
    // 200 units wide is drawn at 200 percent, which gives 400 pixels again.
    toPicture.ScalePercentXY(fx / scale.scaleX * 100.0f, fy / scale.scaleY * 100.0f, true);
    const Math::Rectangle placed = Placed(bounds, toPicture);
    Canvas canvas = MakeCanvas(placed.Width(), placed.Height(), 0);
    if (canvas.image == nullptr)
        return nullptr;
    SetTransform(canvas, toPicture * ToBitmap(placed, placed.bottom));
    Draw(element, canvas, Math::Rectangle(), false);
    canvas.surface.reset();
    return canvas.image;
}

// The angle is ignored; the parameter keeps the signature equal to RenderElement's, so that
// ImageRenderer can hold either one.
std::shared_ptr<Graphics::Image> DrawImageAtNativeSize(Core::GraphicsObject& element, float width,
                                                       float height, int32_t) {
    Canvas canvas = MakeCanvas(width, height, 0x00FFFFFFu);
    if (canvas.image == nullptr)
        return nullptr;
    // The unit square onto the bitmap, whatever places it on the page.
    Math::Matrix square =
        Math::Matrix::MatrixFromCoefficients(1.0f / width, 0.0f, 0.0f, -1.0f / height, 0.0f, 1.0f);
    // The matrix is built backwards, from pixel to unit square to page, and then inverted. For 200
    // by 100 pixels, pixel (0, 0) starts as (0, 1), the square's upper left corner, and (200, 100)
    // as (1, 0).
    square.Multiply(element.params.ctm);
    square.Invert();
    SetTransform(canvas, square);
    Draw(element, canvas, Math::Rectangle(), true);
    canvas.surface.reset();
    return canvas.image;
}

// Draws at one pixel per page unit unless the bitmap had to shrink; the area sets the bitmap's
// size and also goes to the draw context, there without the turn.
std::shared_ptr<Graphics::Image> RenderArea(Core::GraphicsObject& element,
                                            const Math::Rectangle& area, int32_t angle) {
    Math::Rectangle region;
    region.Assign(area);
    Math::Matrix turn;
    turn.RotateBox(static_cast<float>(angle), region, false);
    const Math::Rectangle placed = Placed(region, turn);
    Canvas canvas = MakeCanvas(placed.Width(), placed.Height(), 0x00FFFFFFu);
    if (canvas.image == nullptr)
        return nullptr;
    SetTransform(canvas, turn * ToBitmap(placed, placed.top));
    Draw(element, canvas, area, true);
    canvas.surface.reset();
    return canvas.image;
}

// The transform affects the returned rectangle alone; the picture is drawn from the untransformed
// bounds at 200 percent. Elements without bounds do not widen the box but are still drawn.
RenderedImage RenderElements(const std::vector<Core::GraphicsObject*>& elements,
                             const Math::Matrix& transform, int32_t angle) {
    RenderedImage result;
    bool found = false;
    Math::Rectangle bounds;
    for (Core::GraphicsObject* element : elements) {
        Math::Rectangle box;
        if (!GetElementBounds(*element, box))
            continue;
        // The first box replaces the default rectangle, which must not take part in the union.
        if (!found)
            bounds = box;
        else
            bounds.Unite(box);
        found = true;
    }
    if (!found)
        return result;
    // Filled in before the bitmap is made, so a result may carry a rectangle with a null image.
    result.rect = Placed(bounds, transform);
    std::swap(result.rect.bottom, result.rect.top);
    Math::Matrix toPicture;
    toPicture.RotateBox(static_cast<float>(angle), bounds, false);
    toPicture.ScalePercent(200.0f, true);
    const Math::Rectangle placed = Placed(bounds, toPicture);
    // Rounding up plus one leaves room for edges that fall between pixels: 100.6 asks for 102. A
    // flat line of height 0 still asks for 1, which FitBitmap accepts.
    Canvas canvas =
        MakeCanvas(std::ceil(placed.Width()) + 1.0, std::ceil(placed.Height()) + 1.0, 0);
    if (canvas.image == nullptr)
        return result;
    SetTransform(canvas, toPicture * ToBitmap(placed, std::min(placed.bottom, placed.top)));
    for (Core::GraphicsObject* element : elements)
        Draw(*element, canvas, Math::Rectangle(), false);
    canvas.surface.reset();
    result.image = canvas.image;
    return result;
}

// Returns the matrix from page to bitmap and, in `placed`, the box before the flip, whose width
// and height are the bitmap size that fits it: 100 by 50 at 200 percent, unturned, gives 200 by
// 100.
Math::Matrix BoxToPicture(const Math::Rectangle& box, int32_t rotation, float percent,
                          Math::Rectangle& placed) {
    Math::Matrix toPicture;
    toPicture.RotateBox(static_cast<float>(rotation), box, false);
    toPicture.ScalePercent(percent, true);
    placed = box;
    toPicture.TransformRectangle(placed);
    Math::Matrix flip;
    flip.Translate(0.0f, placed.Height(), false);
    flip.Flip(false, true, true);
    flip.Translate(-placed.left, -std::min(placed.bottom, placed.top), true);
    return toPicture * flip;
}

// Draws in list order, so later elements cover earlier ones. `toBitmap` is meant for the full
// width and height; any shrink is added by SetTransform.
std::shared_ptr<Graphics::Image> DrawOnBitmap(const std::vector<Core::PageElement*>& elements,
                                              const Math::Matrix& toBitmap, double width,
                                              double height) {
    Canvas canvas = MakeCanvas(width, height, 0);
    if (canvas.image == nullptr)
        return nullptr;
    SetTransform(canvas, toBitmap);
    for (Core::PageElement* element : elements)
        Draw(*element, canvas, Math::Rectangle(), false);
    canvas.surface.reset();
    return canvas.image;
}

// On false there is nothing to see, and `out` must not be used. A form is measured by its content,
// any other element by its own bounding box.
bool GetElementBounds(Core::PageElement& element, Math::Rectangle& out) {
    if (const std::shared_ptr<Core::XObjectForm> form = GetFormXObject(element)) {
        Core::FormBoundCalculator calculator;
        const auto& params = static_cast<const Core::GraphicsObject&>(element).params;
        if (!calculator.ComputeFormBounds(*form, params.ctm, out))
            return false;
        // Nothing is seen beyond the clip the form is drawn in (a shading form much wider
        // than the slide, cut to a block's width).
        if (params.clipping != nullptr && !params.clipping->GetObjects().empty()) {
            const Math::Rectangle clip = params.clipping->GetBoundingBox();
            // An empty clip box is passed over and leaves the form's bounds whole.
            if (!clip.IsEmpty() && !out.Intersect(clip))
                return false;
        }
        return true;
    }
    out = element.GetBoundingBox();
    return true;
}

// Compares the stored pixels with those the shown size would need at the image's own resolution.
// Forms, shadings and undecoded images count as not scaled up.
bool IsScaledUp(const Core::GraphicsObject& element) {
    float pixels = 0.0f;
    std::shared_ptr<Core::Image1> decoded;
    if (const auto* inline_ = dynamic_cast<const Core::InlineImage*>(&element)) {
        decoded = inline_->GetImage();
        if (decoded == nullptr)
            return false;
        pixels = static_cast<float>(decoded->GetWidth()) * static_cast<float>(decoded->GetHeight());
    } else if (const auto* raster = dynamic_cast<const Core::RasterImage*>(&element)) {
        const auto* image = dynamic_cast<const Core::XObjectImage*>(raster->GetXObject().get());
        if (image == nullptr)
            return false;
        decoded = image->GetDecodedImage();
        if (decoded == nullptr)
            return false;
        pixels =
            static_cast<float>(image->GetMaxWidth()) * static_cast<float>(image->GetMaxHeight());
    } else {
        return false;
    }
    const Math::Matrix& m = element.params.ctm;
    // For an upright or quarter-turned image one term of each sum is zero, so the sum is the
    // side's length on the page.
    const float shownX = std::fabs(m.a() + m.c());
    const float shownY = std::fabs(m.b() + m.d());
    const float shown =
        (decoded->GetXResolution() / 72.0f * shownX) * (decoded->GetYResolution() / 72.0f * shownY);
    // Demands a gap of more than one percent, so rounding does not count as scaling: if 20000
    // pixels are needed, 19900 stored ones give false and 19700 give true.
    return pixels + 0.01f * shown < shown;
}

// Null covers an element that is no raster image, one without an XObject and one whose XObject is
// of another kind, so callers also use it as the test for a form.
std::shared_ptr<Core::XObjectForm> GetFormXObject(const Core::PageElement& element) {
    const auto* raster = dynamic_cast<const Core::RasterImage*>(&element);
    return raster == nullptr ? nullptr
                             : std::dynamic_pointer_cast<Core::XObjectForm>(raster->GetXObject());
}

std::shared_ptr<Core::XObjectPostScript> GetPostScriptXObject(const Core::PageElement& element) {
    const auto* raster = dynamic_cast<const Core::RasterImage*>(&element);
    return raster == nullptr
               ? nullptr
               : std::dynamic_pointer_cast<Core::XObjectPostScript>(raster->GetXObject());
}

// Does nothing for elements that hold no XObject, so it can be called on any element.
void ReleaseXObjectCache(Core::PageElement& element) {
    const auto* raster = dynamic_cast<const Core::RasterImage*>(&element);
    if (raster != nullptr && raster->GetXObject() != nullptr)
        raster->GetXObject()->ReleaseCache();
}

}  // namespace Converter::Preprocessing
