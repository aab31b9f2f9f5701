/*
 * Reads a mesh of patches, each bounded by four cubic curves, and paints it. DoLoad completes the
 * layout before PatchMesh decodes the stream with it; Draw passes the patches on with a callback
 * that turns their values into colours. GetPoint computes a single point of a patch from its
 * boundary.
 */
#include "engine/render/shadings/shading_coons_patch.h"

#include "engine/page/elements/draw_context.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// The four weights sum to 1, so t = 0 gives q0 and t = 1 gives q3; at 0.5 they are 0.125, 0.375,
// 0.375 and 0.125.
Math::Point Bezier(double t, const Math::Point& q0, const Math::Point& q1, const Math::Point& q2,
                   const Math::Point& q3) {
    const double s = 1.0 - t;
    const double a = s * s * s;
    const double b = 3.0 * t * s * s;
    const double c = 3.0 * t * t * s;
    const double d = t * t * t;
    return Math::Point(static_cast<float>(a * q0.x + b * q1.x + c * q2.x + d * q3.x),
                       static_cast<float>(a * q0.y + b * q1.y + c * q2.y + d * q3.y));
}

}  // namespace

void ShadingCoonsPatch::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    PDFObjectStream* stream = object != nullptr ? object->AsStream(file) : nullptr;
    if (stream == nullptr)
        return;
    patches_.clear();
    Shading::DoLoad(stream, context);
    PatchMesh::LoadLayout(*stream, file, layout_);
    functions_.Load(stream->GetObject("Function"), file, false, true);
    // With a function each colour is a single input value, otherwise one value per component of
    // the colour space, which the base class must have loaded by now. The lower bound of 0 stops a
    // negative count from turning into a huge size_t.
    layout_.valueCount =
        functions_.HasFunctions()
            ? 1
            : static_cast<size_t>(std::max(0, GetColorSpace()->GetComponentCount()));
    // Twelve points describe the boundary alone, matching the indices 0 to 11 in GetPoint.
    // ReadStream needs both counts, so it comes last.
    layout_.pointCount = 12;
    patches_ = PatchMesh::ReadStream(*stream, file, layout_);
}

void ShadingCoonsPatch::DoUnload() {
    functions_.Clear();
    layout_.decode.clear();
}

std::shared_ptr<Color> ShadingCoonsPatch::GetColorAt(const std::vector<float>& values) const {
    return functions_.GetColorAt(GetColorSpace(), values);
}

// Adds the blend of the two curves along u to the blend of the two along v, then subtracts the
// blend of the corners P[0], P[3], P[6] and P[9], which was counted twice. At u = v = 0 this is
// P[0] + P[0] - P[0]. An index out of range throws std::out_of_range.
Math::Point ShadingCoonsPatch::GetPoint(float u, float v, size_t index) const {
    const std::vector<Math::Point>& P = patches_.at(index).points;
    const Math::Point c1 = Bezier(u, P[0], P[11], P[10], P[9]);
    const Math::Point c2 = Bezier(u, P[3], P[4], P[5], P[6]);
    const Math::Point d1 = Bezier(v, P[0], P[1], P[2], P[3]);
    const Math::Point d2 = Bezier(v, P[9], P[8], P[7], P[6]);
    // The member pointer lets one formula serve both x and y.
    auto surface = [&](float Math::Point::*axis) {
        return (1 - v) * c1.*axis + v * c2.*axis + (1 - u) * d1.*axis + u * d2.*axis -
               (1 - v) * ((1 - u) * P[0].*axis + u * P[9].*axis) -
               v * ((1 - u) * P[3].*axis + u * P[6].*axis);
    };
    return Math::Point(surface(&Math::Point::x), surface(&Math::Point::y));
}

void ShadingCoonsPatch::Draw(DrawContext* context, float /*smoothness*/,
                             const std::atomic<bool>& stop) {
    if (context == nullptr || context->surface == nullptr || stop.load(std::memory_order_relaxed))
        return;
    ShadingDraw::PrepareSurface(*this, *context, stop);
    const Math::Rectangle area = ShadingDraw::DrawableArea(*this, *context);
    if (area.IsEmpty())
        return;
    // The callback goes through GetColorAt, so it accepts function inputs and colour components
    // alike.
    PatchMesh::Draw(
        *context->surface, patches_,
        [this](const std::vector<float>& values) { return GetColorAt(values)->ToRGB(0); },
        functions_.HasFunctions(), area, stop);
}

}  // namespace Core
