#pragma once

#include <memory>
#include <string>

#include "engine/page/elements/graphics_object.h"

namespace Core {

class XObject;

// The element of the Do operator (kind 9): it names an XObject of the page resources and
// paints it in the unit square of its CTM (an image) or through its form space (a form).
class RasterImage : public GraphicsObject {
public:
    RasterImage(std::string resourceName, std::shared_ptr<XObject> object,
                const GraphicsParameters& parameters);
    ~RasterImage() override;

    const std::shared_ptr<XObject>& GetXObject() const noexcept { return xObject_; }
    // The name it was read or last written under, without the slash.
    const std::string& GetResourceName() const noexcept { return resourceName_; }
    bool IsSelected() const noexcept { return selected_; }
    void SetSelected(bool selected) noexcept { selected_ = selected; }

    // Looks the resource name up again among the XObjects of the resources (a use more in the
    // repository) and takes the result as its XObject.
    virtual void ReloadXObject(PageResources& resources);
    // Gives up the use of the XObject held under the resource name and drops it; until it is
    // reloaded the element paints and writes nothing.
    virtual void ReleaseXObject(PageResources& resources);

    // Hit inside the unit square of the CTM, edges included.
    bool HitTest(const Math::Point& point, PageElement*& hit) override;
    // The graphics state, then the XObject under the name the resources give it, between "q"
    // with the CTM and "Q" when the CTM is not the identity.
    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override;
    void DrawInternal(DrawContext* context, const CancelFlag& cancel) override;
    // Inverts the unit square of the CTM while selected.
    void DrawSelection(DrawContext* context) override;
    Math::Rectangle GetBoundingBox() const override;
    Math::Tetragon GetCornerTetragon() const override;
    int32_t GetType() const override { return kRasterImage; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;

protected:
    // An element without a name or XObject, for subclasses that supply their own.
    explicit RasterImage(const GraphicsParameters& parameters);

private:
    std::string resourceName_;
    std::shared_ptr<XObject> xObject_;
    bool selected_ = false;
};

// Marks an element as selected by the interactive transformers: images placed by Do and inline
// images keep the flag; other elements are left alone.
void SetImageSelected(PageElement& element, bool selected);

}  // namespace Core
