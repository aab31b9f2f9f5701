#pragma once

#include <memory>
#include <string>

#include "engine/page/elements/graphics_object.h"

namespace Core {

class Shading;

// The sh operator (kind 10): a named shading painted over the current clip, placed by the
// CTM.
class ShadingImage : public GraphicsObject {
public:
    ShadingImage(std::string name, std::shared_ptr<Shading> shading,
                 const GraphicsParameters& parameters);
    ~ShadingImage() override;

    const std::string& GetName() const noexcept { return name_; }
    const std::shared_ptr<Shading>& GetShading() const noexcept { return shading_; }

    // Hit inside the unit square that the CTM places, bounds included.
    bool HitTest(const Math::Point& point, PageElement*& hit) override;
    // The graphics state, the CTM inside q ... Q when it is not the identity, and the shading
    // under the name the resources give it; nothing without a shading.
    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override;
    void DrawInternal(DrawContext* context, const CancelFlag& cancel) override;
    // The shading's own box placed by the CTM; the null rectangle without one.
    Math::Rectangle GetBoundingBox() const override;
    int32_t GetType() const override { return kShadingImage; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;

private:
    std::string name_;
    std::shared_ptr<Shading> shading_;
};

}  // namespace Core
