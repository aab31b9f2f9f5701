#pragma once

#include <algorithm>
#include <cmath>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/edit/undo/rollable_action.h"
#include "engine/page/elements/graphics_object.h"

namespace Core {

// The points the edit actions report as their locations.

// The middle of a rectangle of either vertical orientation.
inline Math::Point RectangleCentre(const Math::Rectangle& rect) {
    return {std::min(rect.left, rect.right) + std::abs(rect.right - rect.left) * 0.5f,
            std::min(rect.bottom, rect.top) + std::abs(rect.top - rect.bottom) * 0.5f};
}

// (0.5, 0.5) through the element's matrix (the centre of an image's placement); the undefined
// point for an element that is no graphics element.
inline Math::Point ElementCentre(const PageElement& element) {
    const auto* graphics = dynamic_cast<const GraphicsObject*>(&element);
    if (graphics == nullptr)
        return UndefinedPoint;
    Math::Point centre{0.5f, 0.5f};
    graphics->params.ctm.TransformPoint(centre);
    return centre;
}

}  // namespace Core
