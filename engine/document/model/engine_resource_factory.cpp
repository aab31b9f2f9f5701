/*
 * Builds page resources by delegation: XObjects and soft masks come from one owned factory,
 * shadings and patterns from another, and fonts from the maker table handed to the base class.
 * Content streams take the same LoadContentStream path whether they arrive through LoadContent or
 * through the loader given to the shading factory.
 */
#include "engine/document/model/engine_resource_factory.h"

#include "engine/fonts/type3_font_resource.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/type3_glyph_loader.h"
#include "engine/page/elements/x_object_factory.h"
#include "engine/render/shadings/pattern_content_loader.h"
#include "engine/render/shadings/shading_factory.h"
#include "engine/syntax/objects/pdf_object_stream.h"

namespace Core {

namespace {

// Tiling pattern cells are page content like any other.
class BuilderContentLoader final : public PatternContentLoader {
public:
    void LoadContent(PDFObjectStream& stream, PageResources& resources,
                     PageElementSequence& content) override {
        content.LoadContentStream(&stream, resources);
    }
};

// Type 3 fonts whose glyph procedures the page element builder parses and draws.
std::shared_ptr<FontResource> MakeType3(CFree_Type& freeType) {
    return std::make_shared<Type3FontResource>(freeType, Type3GlyphLoader::Shared());
}

// The font library's classes, with Type 3 fonts that draw.
const FontMakers& DocumentFontMakers() {
    // Built once, on the first call, which C++ makes safe across threads. The result of Set is
    // stored by value, so it outlives the temporary table Set is called on.
    static const FontMakers makers =
        FontMakers(EngineFontMakers()).Set(FontClass::kType3, &MakeType3);
    return makers;
}

}  // namespace

// The base class is constructed before the members exist, so its font makers come from a
// function's static and not from a member.
EngineResourceFactory::EngineResourceFactory()
    : ResourceFactory(DocumentFontMakers()),
      xObjects_(std::make_unique<XObjectFactory>()),
      shadings_(
          std::make_unique<ShadingResourceFactory>(std::make_shared<BuilderContentLoader>())) {}

// Defaulted here because the header only forward-declares the two factories, and unique_ptr needs
// the complete types to delete them.
EngineResourceFactory::~EngineResourceFactory() = default;

std::shared_ptr<XObject> EngineResourceFactory::MakeXObject(int32_t subtype) {
    return xObjects_->MakeXObject(subtype);
}

std::shared_ptr<SoftMask> EngineResourceFactory::MakeSoftMask() {
    return xObjects_->MakeSoftMask();
}

std::shared_ptr<Shading> EngineResourceFactory::MakeShading(int32_t shadingType) {
    return shadings_->MakeShading(shadingType);
}

std::shared_ptr<Pattern> EngineResourceFactory::MakePattern(int32_t patternType) {
    return shadings_->MakePattern(patternType);
}

void EngineResourceFactory::LoadContent(PDFObjectStream& stream, PageResources& resources,
                                        PageElementSequence& content) {
    content.LoadContentStream(&stream, resources);
}

std::shared_ptr<ResourceFactory> MakeEngineResourceFactory() {
    return std::make_shared<EngineResourceFactory>();
}

}  // namespace Core
