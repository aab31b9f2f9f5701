#pragma once

#include <memory>

#include "engine/page/resources/resource_factory.h"

namespace Core {

class ShadingResourceFactory;
class XObjectFactory;

// The resource classes of an open document's pages: the XObjects and soft masks of the element
// tree, the shading and pattern types, the engine's fonts with Type 3 glyph procedures drawn
// as page elements, and content (of forms and tiling patterns) built into elements by the page
// element builder.
class EngineResourceFactory final : public ResourceFactory {
public:
    EngineResourceFactory();
    ~EngineResourceFactory() override;

    std::shared_ptr<XObject> MakeXObject(int32_t subtype) override;
    std::shared_ptr<Shading> MakeShading(int32_t shadingType) override;
    std::shared_ptr<Pattern> MakePattern(int32_t patternType) override;
    std::shared_ptr<SoftMask> MakeSoftMask() override;
    void LoadContent(PDFObjectStream& stream, PageResources& resources,
                     PageElementSequence& content) override;

private:
    std::unique_ptr<XObjectFactory> xObjects_;
    std::unique_ptr<ShadingResourceFactory> shadings_;
};

std::shared_ptr<ResourceFactory> MakeEngineResourceFactory();

}  // namespace Core
