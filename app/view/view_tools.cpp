/*
 * Finds an image's centre by mapping the unit square's middle, (0.5, 0.5), through the element's
 * matrix.
 */
#include "app/view/view_tools.h"

#include "elements/graphics_object.h"

Math::Point ImageTransformer::GetCenter() const {
    Math::Point centre(0.5f, 0.5f);
    element_.params.ctm.TransformPoint(centre);
    return centre;
}

Math::Matrix ImageTransformer::GetObjectMatrix() const {
    return element_.params.ctm;
}
