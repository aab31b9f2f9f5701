/*
 * Supplies the default makers that the repositories call for a new, still unloaded resource.
 * XObjects, shadings and patterns come back null here, which the repositories pass on as an absent
 * resource, so a derived factory has to override those makers to provide them.
 */
#include "engine/page/resources/resource_factory.h"

#include "engine/fonts/font_resource.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/shading.h"
#include "engine/page/resources/soft_mask.h"
#include "engine/page/resources/x_object.h"
#include "engine/render/colour/pattern.h"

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

// The FreeType library comes from the repository's own font repository, which must therefore exist
// before a font is made.
std::shared_ptr<FontResource> ResourceFactory::MakeFont(Repository& repository, PDFObject* object) {
    return CreateFontResource(&repository, repository.GetFonts().GetFreeType(), object,
                              fontMakers_);
}

std::shared_ptr<SoftMask> ResourceFactory::MakeSoftMask() {
    return std::make_shared<SoftMask>();
}

void ResourceFactory::LoadContent(PDFObjectStream&, PageResources&, PageElementSequence&) {}

}  // namespace Core
