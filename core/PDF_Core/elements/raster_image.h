#pragma once

#include "elements/graphics_object.h"

namespace Core {

// The element that places an XObject with Do (kind 9). Its loading, drawing and writing come
// with the XObject classes; what the page element tree needs of it already is that it looks
// its XObject up again in the page resources, and gives it up, when the page reloads and
// unloads its resources.
class RasterImage : public GraphicsObject {
public:
    using GraphicsObject::GraphicsObject;

    // Looks the resource name up again among the XObjects of the resources and takes the
    // result as its XObject.
    virtual void ReloadXObject(PageResources& resources) = 0;
    // Releases the use of the XObject and drops it.
    virtual void ReleaseXObject(PageResources& resources) = 0;

    int32_t GetType() const override { return kRasterImage; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;
};

}  // namespace Core
