/*
 * Answers yes-or-no questions about one element from its graphics parameters alone; a clipping
 * that exists but holds no objects counts as no clip, like a null one.
 */
#include "convert/preprocessing/element_queries.h"

#include "engine/page/elements/clipping.h"
#include "engine/page/elements/graphics_object.h"

namespace Converter::Preprocessing {

bool IsClipped(const Core::GraphicsObject& element) {
    return element.params.clipping != nullptr && !element.params.clipping->GetObjects().empty();
}

bool HasBlendMode(const Core::GraphicsObject& element) {
    return element.params.blendMode != 0;
}

bool HasSoftMask(const Core::GraphicsObject& element) {
    return element.params.softMask != nullptr;
}

}  // namespace Converter::Preprocessing
