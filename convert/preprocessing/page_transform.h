#pragma once

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"

namespace Core {
class Page;
}

namespace Converter::Preprocessing {

// Centimetres per point, the unit of the Excel converter.
inline constexpr float kCentimetresPerPoint = 0.0352777f;
// Inches per point as the HTML converter writes its pages: 66 points to the inch.
inline constexpr float kHtmlInchesPerPoint = 1.0f / 66.0f;

// The page's media box; an empty one stands for 612 x 792 points.
Math::Rectangle GetMediaBox(Core::Page& page);

// The matrix from page space to the page as it is shown: turned by its /Rotate, y growing
// downward from its upper left corner, in units of `unitFactor` per point times the zoom.
Math::Matrix GetPageTransform(Core::Page& page, float unitFactor, float zoom);
// The same for a media box and a rotation in degrees.
Math::Matrix GetPageTransform(const Math::Rectangle& mediaBox, int32_t rotation, float unitFactor,
                              float zoom);

}  // namespace Converter::Preprocessing
