/*
 * Reads a patch mesh from a PDF stream, evaluates points on its tensor surfaces and paints the
 * patches. Loading goes in a fixed order: the layout and the colour functions decide how many
 * values a corner carries, and the stream is decoded with that finished layout. Drawing prepares
 * the surface first and then paints the stored patches, turning colour values into RGB through a
 * callback.
 */
#include "engine/render/shadings/shading_patch.h"

#include "engine/document/defaults/startup_defaults.h"
#include "engine/page/elements/draw_context.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// The stream index of the control point at grid position 4i + j.
constexpr int kGridPoint[16] = {3, 4, 5, 6, 2, 13, 14, 7, 1, 12, 15, 8, 0, 11, 10, 9};

}  // namespace

void ShadingPatch::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    PDFObjectStream* stream = object != nullptr ? object->AsStream(file) : nullptr;
    if (stream == nullptr)
        return;
    patches_.clear();
    Shading::DoLoad(stream, context);
    PatchMesh::LoadLayout(*stream, file, layout_);
    functions_.Load(stream->GetObject("Function"), file, true, true);
    // With functions a corner holds a single parameter that they turn into a colour; without them
    // it holds one value per component, so 3 for an RGB space. A negative count becomes 0 instead
    // of wrapping to a huge size_t. ReadStream below depends on both counts.
    layout_.valueCount =
        functions_.HasFunctions()
            ? 1
            : static_cast<size_t>(std::max(0, GetColorSpace()->GetComponentCount()));
    layout_.pointCount = GetPointCount();
    patches_ = PatchMesh::ReadStream(*stream, file, layout_);
}

void ShadingPatch::DoUnload() {
    functions_.Clear();
    layout_.decode.clear();
}

void ShadingPatch::Draw(DrawContext* context, float /*smoothness*/, const std::atomic<bool>& stop) {
    if (context != nullptr && context->surface != nullptr)
        ShadingDraw::PrepareSurface(*this, *context, stop);
}

std::shared_ptr<Color> ShadingPatch::GetColorAt(const std::vector<float>& values) const {
    return functions_.GetColorAt(GetColorSpace(), values);
}

Math::Point ShadingTensorPatch::GetPoint(float u, float v, size_t index) const {
    const std::vector<Math::Point>& points = patches_.at(index).points;
    const auto& bernstein = GetStartupDefaults().bernstein;
    double x = 0.0;
    double y = 0.0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Index i goes with u and j with v: at u = v = 0 only i = j = 0 has weight, which
            // gives points[3], and u = 1, v = 0 gives points[0].
            const double weight = static_cast<double>(bernstein[i](u) * bernstein[j](v));
            const Math::Point& p = points.at(static_cast<size_t>(kGridPoint[4 * i + j]));
            x += weight * p.x;
            y += weight * p.y;
        }
    }
    return Math::Point(static_cast<float>(x), static_cast<float>(y));
}

void ShadingTensorPatch::Draw(DrawContext* context, float smoothness,
                              const std::atomic<bool>& stop) {
    if (context == nullptr || context->surface == nullptr || stop.load(std::memory_order_relaxed))
        return;
    ShadingPatch::Draw(context, smoothness, stop);
    const Math::Rectangle area = ShadingDraw::DrawableArea(*this, *context);
    if (area.IsEmpty())
        return;
    PatchMesh::Draw(
        *context->surface, patches_,
        [this](const std::vector<float>& values) { return GetColorAt(values)->ToRGB(0); },
        functions_.HasFunctions(), area, stop);
}

}  // namespace Core
