/*
 * Finds the page's box, then builds the matrix by turning, mirroring and scaling that box,
 * measuring where it lands and shifting it so that its upper left corner becomes the origin.
 */
#include "convert/preprocessing/page_transform.h"

#include "engine/base/geometry/tetragon.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_page.h"

namespace Converter::Preprocessing {

Math::Rectangle GetMediaBox(Core::Page& page) {
    Math::Rectangle box;
    if (page.GetPdfPage() != nullptr)
        box = page.GetPdfPage()->GetMediaBox();
    if (box.IsEmpty())
        box = Math::Rectangle(0.0f, 792.0f, 612.0f, 0.0f);
    return box;
}

Math::Matrix GetPageTransform(const Math::Rectangle& mediaBox, int32_t rotation, float unitFactor,
                              float zoom) {
    // Applied to a point: the turn, the mirror, then the scale.
    Math::Matrix transform;
    const float percent = unitFactor * 100.0f * zoom;
    transform.ScalePercentXY(percent, percent, true);
    transform.Flip(false, true, true);
    transform.Rotate(-static_cast<float>(rotation), true);
    Math::Tetragon corners(mediaBox);
    transform.TransformTetragon(corners);
    const Math::Rectangle placed = corners.GetBoundingRectangle();
    // The corners are already in output units, so the shift goes after the scale. An unturned 792
    // point page in centimetres is mirrored to y from -27.94 to 0 and needs 27.94 added.
    transform.Translate(-placed.left, -std::min(placed.bottom, placed.top), false);
    return transform;
}

Math::Matrix GetPageTransform(Core::Page& page, float unitFactor, float zoom) {
    return GetPageTransform(GetMediaBox(page), page.GetRotate(), unitFactor, zoom);
}

}  // namespace Converter::Preprocessing
