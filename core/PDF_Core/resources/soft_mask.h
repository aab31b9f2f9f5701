#pragma once

#include <atomic>
#include <memory>

#include "geometry/matrix.h"

namespace Core {

class DrawContext;
class GraphicsObject;
class GraphicsParameters;
class PDFObject;
class ResourceContext;

// The soft mask of a graphics-state parameter dictionary as the graphics state and the drawing
// frame of an element use it: it writes itself back as its mask dictionary and draws an element
// through the mask. The masks that render a group form derive from it.
class SoftMask {
public:
    virtual ~SoftMask() = default;

    // The mask dictionary made a new indirect object of the context's file, answered as a
    // reference to it; none when there is nothing to write.
    virtual std::unique_ptr<PDFObject> ToPDF(ResourceContext* context) = 0;
    // Draws the element (its user-space drawing, without the frame) through the mask.
    virtual void Draw(DrawContext* context, GraphicsObject& element,
                      const GraphicsParameters& params, const std::atomic<bool>& cancel) = 0;

    // The transformation in force when a graphics state carrying the mask was applied.
    Math::Matrix matrix;

protected:
    SoftMask() = default;
    SoftMask(const SoftMask&) = default;
    SoftMask& operator=(const SoftMask&) = default;
};

}  // namespace Core
