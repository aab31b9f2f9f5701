/*
 * Paints a colour gradient along a line as a row of thin rectangles. DoLoad builds a matrix under
 * which the axis runs from 0 to 1 on x. Draw takes the visible area back into that space, fills
 * bands of colour over the part between 0 and 1, and continues the end colours on either side
 * where the shading extends.
 */
#include "engine/render/shadings/shading_axial.h"

#include <algorithm>
#include <cmath>

#include "engine/base/geometry/tetragon.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/surface_state_scope.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

void ShadingAxial::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    PDFObjectDictionary* dictionary = object != nullptr ? object->AsDictionary(file) : nullptr;
    if (dictionary == nullptr)
        return;
    Shading::DoLoad(dictionary, context);
    axis_.Load(*dictionary, file, coords_);

    // Rotation by the axis direction and scaling by its length, then the move to its start.
    const float dx = coords_[2] - coords_[0];
    const float dy = coords_[3] - coords_[1];
    // For an axis from (10, 20) to (40, 60), dx is 30 and dy is 40: (1, 0) lands on (40, 60), and
    // (0, 1) moves by (-40, 30), at right angles to the axis and equally long.
    axisMatrix_.Set(dx, dy, -dy, dx, coords_[0], coords_[1]);
}

// Expects a value already scaled to the range t0 to t1, not a position between 0 and 1.
std::shared_ptr<Color> ShadingAxial::GetColorAt(float t) const {
    return axis_.functions.GetColorAt(GetColorSpace(), {t});
}

void ShadingAxial::Draw(DrawContext* context, float smoothness, const std::atomic<bool>& stop) {
    if (stop.load(std::memory_order_relaxed) || context == nullptr || context->surface == nullptr)
        return;
    Graphics::Surface& surface = *context->surface;
    // Restores the surface on every way out, including the early returns, so the transform can be
    // replaced freely below.
    SurfaceStateScope state(surface);
    ShadingDraw::PrepareSurface(*this, *context, stop);
    const Math::Rectangle visible = ShadingDraw::DrawableArea(*this, *context);
    if (visible.IsEmpty())
        return;
    // An axis of no length has no direction to vary along.
    if (coords_[0] == coords_[2] && coords_[1] == coords_[3])
        return;
    // The matrix can be inverted only because an axis of no length has returned above. The
    // bounding rectangle of the turned area may exceed what is visible but never falls short of
    // it.
    Math::Tetragon corners(visible);
    axisMatrix_.GetInverted().TransformTetragon(corners);
    Math::Rectangle area = corners.GetBoundingRectangle();
    area.Normalize();
    surface.Transform() = axisMatrix_ * surface.GetTransform();

    const double pixels = ShadingDraw::DeviceLength(surface.GetTransform(), 1.0f, 0.0f);
    // An axis 200 device pixels long gives bands of 0.005. The smoothness serves only when that
    // length is unusable.
    double dt = pixels > 0.0 && std::isfinite(pixels) ? 1.0 / pixels
                                                      : ShadingDraw::UsableSmoothness(smoothness);
    const double from = std::max(0.0, static_cast<double>(area.left));
    const double to = std::min(1.0, static_cast<double>(area.right));
    // Widens the bands where needed to bound their number on very long axes.
    dt = std::max(dt, (to - from) / ShadingDraw::kMaxStepsPerAxis);
    const float bottom = area.bottom;
    const float top = area.top;
    const Math::Matrix identity;
    auto fill = [&](double x0, double x1, uint32_t rgb) {
        surface.FillRectangle(
            ShadingDraw::FillBox(static_cast<float>(x0), bottom, static_cast<float>(x1), top),
            surface.CreateBrush(rgb), identity);
    };

    if (axis_.extendStart && area.left < 0.0f)
        fill(area.left, 0.0, GetColorAt(axis_.t0)->ToRGB(0));
    if (from < to) {
        // Neighbouring bands of one colour are filled together.
        double runStart = 0.0;
        double runEnd = 0.0;
        uint32_t runColor = 0;
        bool inRun = false;
        // Rounds down to a multiple of dt, so the first band begins at or before the visible edge:
        // from 0.503 with a dt of 0.01 starts at 0.50. Multiplying by the band number also avoids
        // adding up rounding errors.
        const int64_t first = static_cast<int64_t>(std::floor(from / dt));
        for (int64_t band = first;; ++band) {
            const double t = static_cast<double>(band) * dt;
            // The small margin keeps rounding from adding a sliver of a band at the end of the
            // axis.
            if (t >= to || t >= 1.0 - 0.0001)
                break;
            const double end = std::min(t + dt, 1.0);
            // A band takes the colour at its start: with t0 = 2 and t1 = 4, a t of 0.25 asks for
            // 2.5.
            const uint32_t rgb =
                GetColorAt(static_cast<float>(axis_.t0 + t * (axis_.t1 - axis_.t0)))->ToRGB(0);
            if (inRun && rgb == runColor) {
                runEnd = end;
                continue;
            }
            if (inRun)
                fill(runStart, runEnd, runColor);
            runStart = t;
            runEnd = end;
            runColor = rgb;
            inRun = true;
        }
        // The last run is stretched to the visible end, covering what the margin above may have
        // left out.
        if (inRun)
            fill(runStart, std::max(runEnd, std::min(to, 1.0)), runColor);
    }
    if (axis_.extendEnd && area.right > 1.0f)
        fill(1.0, area.right, GetColorAt(axis_.t1)->ToRGB(0));
}

}  // namespace Core
