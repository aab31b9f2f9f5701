#include "resources/resource_factory.h"

#include "colour/pattern.h"
#include "fonts/font_resource.h"
#include "resources/repository.h"
#include "resources/shading.h"
#include "resources/soft_mask.h"
#include "resources/x_object.h"

namespace Core {

ResourceFactory::ResourceFactory(const FontMakers& fontMakers) : fontMakers_(fontMakers) {}

ResourceFactory::~ResourceFactory() = default;

std::shared_ptr<XObject> ResourceFactory::MakeXObject(int32_t) {
    return nullptr;
}

std::shared_ptr<Shading> ResourceFactory::MakeShading(int32_t) {
    return nullptr;
}

std::shared_ptr<Pattern> ResourceFactory::MakePattern(int32_t) {
    return nullptr;
}

std::shared_ptr<FontResource> ResourceFactory::MakeFont(Repository& repository, PDFObject* object) {
    return CreateFontResource(&repository, repository.GetFonts().GetFreeType(), object,
                              fontMakers_);
}

std::shared_ptr<SoftMask> ResourceFactory::MakeSoftMask() {
    return std::make_shared<SoftMask>();
}

void ResourceFactory::LoadContent(PDFObjectStream&, PageResources&, PageElementSequence&) {}

}  // namespace Core
