#include "resources/font_resource.h"

#include "colour/resource_context.h"
#include "objects/pdf_object_dictionary.h"
#include "objects/pdf_object_reference.h"

namespace Core {

FontResource::FontResource() : Resource(kFont) {}

FontResource::~FontResource() = default;

void FontResource::DoLoad(PDFObject* object, ResourceContext*) {
    if (object != nullptr && PDFObjectDictionary::ClassOf(*object))
        dictionary_ =
            std::make_unique<PDFObjectDictionary>(*static_cast<const PDFObjectDictionary*>(object));
    else
        dictionary_.reset();
}

std::unique_ptr<PDFObject> FontResource::DoSave(ResourceContext* context) {
    if (const PDFObjectReference* reference = GetReference())
        return reference->Clone();
    if (dictionary_ == nullptr)
        return nullptr;
    if (context == nullptr)
        return dictionary_->Clone();
    std::shared_ptr<PDFObjectReference> added =
        context->AddIndirectObject(std::shared_ptr<PDFObject>(dictionary_->Clone()));
    return added->Clone();
}

void FontResource::DoUnload() {
    dictionary_.reset();
}

}  // namespace Core
