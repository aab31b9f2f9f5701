#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/render/colour/resource.h"

namespace Core {

class DrawContext;
class GraphicsParameters;
class PDFObjectDictionary;

// Base of the external objects that the Do operator paints: images, forms and PostScript
// objects, resources of kind 4. The element that paints an XObject (placed by its CTM) asks it
// to draw itself and to tell its extent.
class XObject : public Resource {
public:
    enum Subtype : int32_t { kImage = 0, kForm = 1, kPostScript = 2 };

    XObject() : Resource(kXObject) {}

    virtual int32_t GetSubtype() const = 0;
    // Paints the object: an image in the unit square that the element's CTM places, a form in
    // its form space. `params` is the graphics state of the painting element. The base paints
    // nothing.
    virtual void Draw(DrawContext* context, const GraphicsParameters& params,
                      const std::atomic<bool>& cancel);
    // The extent in the space of the element that paints it (before the element's CTM); the
    // base answers the null rectangle.
    virtual Math::Rectangle GetBoundingBox() const;
    // The same as four corners; the base answers four points at the origin.
    virtual Math::Tetragon GetCornerTetragon() const;
    // Drops cached display rasters; the base has none.
    virtual void ReleaseCache();
    // The Resources dictionary of the content that names the object, for an object without
    // resources of its own; the base takes nothing.
    virtual void InheritResources(const std::shared_ptr<PDFObjectDictionary>& names,
                                  ResourceContext* context);
};

}  // namespace Core
