/*
 * Paints a colour field given by functions of x and y. Loading reads the domain, the matrix and
 * the functions; drawing then narrows the domain to its visible part, lays a grid over it and
 * fills the cells column by column, asking the functions for one colour per cell. The grid works
 * in domain coordinates, so the matrix has to join the surface's transform before the first fill,
 * but after the clip and the visible area have been worked out.
 */
#include "engine/render/shadings/shading_function.h"

#include <algorithm>
#include <cmath>

#include "engine/base/geometry/tetragon.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/page/elements/draw_context.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

void ShadingFunction::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    PDFObjectDictionary* dictionary = object != nullptr ? object->AsDictionary(file) : nullptr;
    if (dictionary == nullptr)
        CORE_THROW(CObjects_Exception, 21, "Error while loading shading");
    Shading::DoLoad(dictionary, context);
    if (PDFObject* entry = dictionary->GetObject("Domain")) {
        // Exactly four finite places are filled, in the order xmin, xmax, ymin, ymax; GetNumbers
        // throws on a shorter array, so the copy cannot run short or past domain_.
        const std::vector<float> domain = PDFObjectLoad::GetNumbers(entry, file, 4);
        std::copy(domain.begin(), domain.end(), domain_);
    }
    // Back to the default first, so that loading again without the entry does not keep the former
    // matrix.
    matrix_.Reset();
    if (PDFObject* entry = dictionary->GetObject("Matrix"))
        matrix_ = entry->GetArray(file)->GetMatrix(file);
    PDFObject* function = dictionary->GetObject("Function");
    if (function == nullptr)
        CORE_THROW(CObjects_Exception, 21, "Error while loading shading");
    // The first false keeps an array of one function as a list, which supplies one colour
    // component. The second says that x and y are not colour components, so they are never used as
    // a colour when no function could be made.
    functions_.Load(function, file, false, false);
}

std::shared_ptr<Color> ShadingFunction::GetColorAt(float x, float y) const {
    return functions_.GetColorAt(GetColorSpace(), {x, y});
}

Math::Rectangle ShadingFunction::GetBoundingBox() const {
    Math::Tetragon corners(GetDeclaredBoundingBox());
    matrix_.TransformTetragon(corners);
    return corners.GetBoundingRectangle();
}

void ShadingFunction::Draw(DrawContext* context, float smoothness, const std::atomic<bool>& stop) {
    if (stop.load(std::memory_order_relaxed) || context == nullptr || context->surface == nullptr)
        return;
    // The clip is given in the shading's own space, and DrawableArea inverts the surface's current
    // transform; both must therefore run before the matrix is multiplied in below.
    ShadingDraw::PrepareSurface(*this, *context, stop);
    Graphics::Surface& surface = *context->surface;
    // What can be seen, in the shading's space, then in the domain's.
    const Math::Rectangle visible = ShadingDraw::DrawableArea(*this, *context);
    if (visible.IsEmpty())
        return;
    surface.Transform() = matrix_ * surface.GetTransform();
    const Math::Matrix toDevice = surface.GetTransform();
    Math::Tetragon corners(visible);
    // The inverse matrix takes the visible box back to the domain. Under a rotation the result is
    // the box around a tilted shape, so some cells outside the view may be computed too.
    matrix_.GetInverted().TransformTetragon(corners);
    Math::Rectangle area = corners.GetBoundingRectangle();
    area.Normalize();

    // The Domain may list its limits in either order, so they are sorted before use.
    const double xmin = std::min(domain_[0], domain_[1]);
    const double xmax = std::max(domain_[0], domain_[1]);
    const double ymin = std::min(domain_[2], domain_[3]);
    const double ymax = std::max(domain_[2], domain_[3]);
    const double left = std::max(xmin, static_cast<double>(area.left));
    const double right = std::min(xmax, static_cast<double>(area.right));
    const double bottom = std::max(ymin, static_cast<double>(area.bottom));
    const double top = std::min(ymax, static_cast<double>(area.top));
    // Written as negations so that a limit that is not a number ends the drawing here, as an empty
    // range does.
    if (!(left < right) || !(bottom < top))
        return;

    // The grid steps by the smoothness, but a cell is never smaller than a device pixel and
    // the visible part never has more than the step limit of cells along either side.
    const double step = ShadingDraw::UsableSmoothness(smoothness);
    // The step for one axis, in domain units. With a smoothness of 0.01 and 200 device pixels per
    // unit, a pixel is 0.005 and the step stays 0.01; with 50 pixels per unit a pixel is 0.02 and
    // becomes the step.
    auto stepAlong = [&](float dx, float dy, double extent) {
        const double pixels = ShadingDraw::DeviceLength(toDevice, dx, dy);
        double result = step;
        if (pixels > 0.0 && std::isfinite(pixels))
            result = std::max(result, 1.0 / pixels);
        return std::max(result, extent / ShadingDraw::kMaxStepsPerAxis);
    };
    const double dx = stepAlong(1.0f, 0.0f, right - left);
    const double dy = stepAlong(0.0f, 1.0f, top - bottom);
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;

    const Math::Matrix identity;
    // Columns are counted from xmin, not from the visible edge. With xmin 0, dx 0.1 and left 0.37
    // the first column is 3, whose cell from 0.3 to 0.4 covers the edge.
    const int64_t firstColumn = static_cast<int64_t>(std::floor((left - xmin) / dx));
    const int64_t firstRow = static_cast<int64_t>(std::floor((bottom - ymin) / dy));
    for (int64_t column = firstColumn;; ++column) {
        const double x = xmin + static_cast<double>(column) * dx;
        if (x >= right || x > xmax)
            break;
        // The last cell is cut at the domain's limit, so nothing is painted beyond it.
        const double x1 = std::min(x + dx, xmax);
        // Cells of one colour next to each other in the column are filled together.
        double runStart = 0.0;
        double runEnd = 0.0;
        uint32_t runColor = 0;
        bool inRun = false;
        auto flush = [&] {
            if (!inRun)
                return;
            // The run's coordinates are already domain coordinates and the surface carries the
            // matrix, hence the identity here.
            surface.FillRectangle(
                ShadingDraw::FillBox(static_cast<float>(x), static_cast<float>(runStart),
                                     static_cast<float>(x1), static_cast<float>(runEnd)),
                surface.CreateBrush(runColor), identity);
            inRun = false;
        };
        for (int64_t row = firstRow;; ++row) {
            if (stop.load(std::memory_order_relaxed))
                return;
            const double y = ymin + static_cast<double>(row) * dy;
            if (y >= top || y > ymax)
                break;
            const double y1 = std::min(y + dy, ymax);
            const uint32_t rgb = GetColorAt(static_cast<float>(x), static_cast<float>(y))->ToRGB(0);
            if (inRun && rgb == runColor) {
                runEnd = y1;
                continue;
            }
            // The finished run has to be painted before its start and colour are overwritten.
            flush();
            runStart = y;
            runEnd = y1;
            runColor = rgb;
            inRun = true;
        }
        // The last run of the column has no following colour change to paint it.
        flush();
        if (x1 >= xmax)
            break;
    }
}

}  // namespace Core
