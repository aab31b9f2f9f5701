/*
 * Draws and writes an element within its graphics state. Draw first rejects what is cancelled or
 * out of view, then saves the surface, applies crop and clipping, and either hands DrawInternal a
 * surface and area in the element's own space or leaves the painting to the soft mask. Writing
 * emits the state first and then places the element's operator between BeginPlacement and
 * EndPlacement.
 */
#include "engine/page/elements/graphics_object.h"

#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/clip_object.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/image_samples.h"
#include "engine/page/elements/surface_state_scope.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/soft_mask.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"

namespace Core {

GraphicsObject::~GraphicsObject() = default;

void GraphicsObject::WriteContent(OutputBuffer& out, PageResources& resources,
                                  ContentWriteContext& context, PDFFile& file) {
    params.WriteContent(out, resources, context, file);
}

bool GraphicsObject::HitUnitSquare(const Math::Point& point, PageElement*& hit) {
    // On a miss the hit keeps its earlier value.
    if (!ImageSamples::InUnitSquare(params.ctm, point))
        return false;
    hit = this;
    return true;
}

Math::Rectangle GraphicsObject::PlacedBounds(const Math::Rectangle& box) const {
    // All four corners are placed and then boxed: after a quarter turn a box of 20 by 10 measures
    // 10 by 20.
    Math::Tetragon corners(box);
    params.ctm.TransformTetragon(corners);
    return corners.GetBoundingRectangle();
}

bool GraphicsObject::BeginPlacement(OutputBuffer& out) const {
    // The q written here is not entered in the write context, so EndPlacement must close it before
    // more graphics state is written.
    if (params.ctm.IsIdentity())
        return false;
    out.WriteString("q\n");
    out.WriteString(params.ctm.ToString());
    out.WriteString(" cm\n");
    return true;
}

void GraphicsObject::EndPlacement(OutputBuffer& out, bool placed) {
    if (placed)
        out.WriteString("Q\n");
}

std::string GraphicsObject::WriteResourceOperator(OutputBuffer& out, PageResources& resources,
                                                  ContentWriteContext& context, PDFFile& file,
                                                  const std::shared_ptr<Resource>& resource,
                                                  std::string_view op) {
    // Written ahead of the placement's q, because the context records this state as still in force
    // afterwards and the Q would undo it. The qualified call avoids a subclass's override, which
    // may be the caller.
    GraphicsObject::WriteContent(out, resources, context, file);
    const bool placed = BeginPlacement(out);
    std::string name = resources.AddResource(resource);
    WritePDFName(out, name);
    out.PutChar(' ');
    out.WriteString(op);
    out.PutChar('\n');
    EndPlacement(out, placed);
    return name;
}

bool GraphicsObject::IsVisibleIn(const Math::Rectangle& rectangle) const {
    Math::Rectangle area(rectangle);
    area.Normalize();
    Math::Rectangle bounds = GetBoundingBox();
    bounds.Normalize();
    // An empty area means no limit, and a level or upright line has an empty box but still paints.
    return area.IsEmpty() || bounds.IsEmpty() || area.Intersects(bounds);
}

void GraphicsObject::Draw(DrawContext* context, const CancelFlag& cancel) {
    if (cancel.load(std::memory_order_relaxed) || !IsVisibleIn(context->area))
        return;
    Graphics::Surface& surface = *context->surface;
    // Restores the surface on every way out, early returns and exceptions included, so it must
    // precede the first change.
    SurfaceStateScope state(surface);
    if (cropClip_ != nullptr)
        cropClip_->Apply(context, cancel);
    Math::Rectangle area(context->area);
    if (params.clipping != nullptr) {
        params.clipping->Apply(context, cancel);
        const Math::Rectangle clipBounds = params.clipping->GetBoundingBox();
        if (!clipBounds.IsEmpty()) {
            // Everything to paint is narrowed to the clip; an area the clip misses has
            // nothing left to paint.
            if (area.IsEmpty())
                area = clipBounds;
            else if (!area.Intersect(clipBounds))
                return;
        }
    }
    // Alphas multiply onto those of the enclosing content, 0.5 within 0.5 giving 0.25, while the
    // blend mode replaces the one in force.
    surface.strokeAlpha *= params.strokeAlpha;
    surface.fillAlpha *= params.fillAlpha;
    surface.blendMode = params.blendMode;
    if (params.softMask != nullptr) {
        // The mask receives the outer context, with the area not narrowed and the element's matrix
        // not yet on the surface.
        params.softMask->Draw(context, *this, params, cancel);
        return;
    }
    DrawContext inner = context->Inner(context->surface, Math::Rectangle(), context->useFormCache);
    // The element's matrix stands on the left and so acts first, then the surface's.
    surface.Transform() = params.ctm * surface.GetTransform();
    if (!area.IsEmpty()) {
        Math::Tetragon corners(area);
        params.ctm.GetInverted().TransformTetragon(corners);
        inner.area = corners.GetBoundingRectangle();
    }
    DrawInternal(&inner, cancel);
}

Math::Tetragon GraphicsObject::GetCornerTetragon() const {
    Math::Tetragon unit = Math::Tetragon::TetragonFromWidthHeight(1.0f, 1.0f);
    params.ctm.TransformTetragon(unit);
    return unit;
}

void GraphicsObject::SetCrop(std::shared_ptr<CClip_Object> clip, const Math::Matrix& matrix) {
    cropClip_ = std::move(clip);
    cropMatrix_ = matrix;
}

void GraphicsObject::SetCropMatrix(const Math::Matrix& matrix) {
    Math::Tetragon unit(Math::Point(0.0f, 0.0f), Math::Point(0.0f, 1.0f), Math::Point(1.0f, 1.0f),
                        Math::Point(1.0f, 0.0f));
    matrix.TransformTetragon(unit);
    // A path rather than a rectangle, so that a turned square clips along its real edges; the
    // corners are joined in order round the outline.
    auto path = std::make_shared<VectorImage>(GraphicsParameters());
    path->MoveTo(unit.Corner(1).x, unit.Corner(1).y);
    path->LineTo(unit.Corner(2).x, unit.Corner(2).y);
    path->LineTo(unit.Corner(3).x, unit.Corner(3).y);
    path->LineTo(unit.Corner(0).x, unit.Corner(0).y);
    path->ClosePath();
    SetCrop(std::make_shared<CVector_Clip_Object>(std::move(path)), matrix);
}

void GraphicsObject::ResetCrop() {
    cropClip_.reset();
    cropMatrix_.Reset();
}

}  // namespace Core
