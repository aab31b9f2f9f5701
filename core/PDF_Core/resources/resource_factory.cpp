#include "resources/resource_factory.h"

#include "colour/pattern.h"
#include "objects/pdf_object_dictionary.h"
#include "resources/font_resource.h"
#include "resources/shading.h"
#include "resources/x_object.h"

namespace Core {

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

std::shared_ptr<FontResource> ResourceFactory::MakeFont(Repository&, PDFObject* object) {
    if (object == nullptr || !PDFObjectDictionary::ClassOf(*object))
        return nullptr;
    return std::make_shared<FontResource>();
}

}  // namespace Core
