#pragma once

#include <atomic>
#include <memory>

#include "engine/base/geometry/matrix.h"

namespace Graphics {
class Image;
}

namespace Core {

class Color;
class DrawContext;
class Function;
class GraphicsObject;
class GraphicsParameters;
class PDFObject;
class ResourceContext;
class XObject;

// The soft mask of a graphics-state parameter dictionary: its subtype, group form, backdrop
// colour and transfer function as loaded from the mask dictionary, written back as a mask
// dictionary. This base draws nothing through the mask: drawing needs the group rendered,
// which the mask of the page element tree does (the resource factory makes that one).
class SoftMask {
public:
    SoftMask() = default;
    virtual ~SoftMask();

    // S, G (the form through the context's repository), BC and TR of a mask dictionary; any
    // other object leaves the mask as it was.
    void Load(PDFObject* object, ResourceContext* context);
    // A new dictionary of Type, G, S, BC and the TR entry it was loaded with, made a new
    // indirect object of the context's file and answered as a reference (the dictionary itself
    // without a context); none without a group.
    virtual std::unique_ptr<PDFObject> ToPDF(ResourceContext* context);
    // A copy of the mask placed under `placement` (the CTM of the gs operator that sets it),
    // without the rendered image: each use of one graphics state under another CTM masks its
    // own place.
    virtual std::shared_ptr<SoftMask> PlacedAt(const Math::Matrix& placement) const;
    // Renders the group into the 8-bit mask image; the base renders nothing.
    virtual void RenderMask(DrawContext* context, const GraphicsParameters& params);
    // Draws the element (its user-space drawing, without the frame) through the mask; the
    // base draws nothing, as for a mask whose group renders nothing.
    virtual void Draw(DrawContext* context, GraphicsObject& element,
                      const GraphicsParameters& params, const std::atomic<bool>& cancel);

    // "Luminosity" (else "Alpha").
    bool luminosity = false;
    std::shared_ptr<XObject> group;
    std::shared_ptr<Color> backdrop;
    std::shared_ptr<Function> transfer;
    // The TR entry the transfer function was made of, written back with the mask.
    std::shared_ptr<PDFObject> transferEntry;
    // The transformation in force when a graphics state carrying the mask was applied.
    Math::Matrix matrix;
    // Rebuilt by RenderMask: one byte per pixel.
    std::shared_ptr<Graphics::Image> maskImage;

protected:
    SoftMask(const SoftMask&) = default;
    SoftMask& operator=(const SoftMask&) = default;
};

}  // namespace Core
