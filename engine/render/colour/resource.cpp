/*
 * Keeps track of whether a resource is loaded and what it can be read from again, around the
 * kind's DoLoad, DoSave and DoUnload. Load and Save both feed the kept reference through
 * SetReference, and Unload and Reload do nothing without one. So a resource read from a direct
 * object can be unloaded only once a save or SetReference has given it a reference.
 */
#include "engine/render/colour/resource.h"

#include <stdexcept>

#include "engine/render/colour/resource_context.h"
#include "engine/syntax/objects/pdf_object.h"
#include "engine/syntax/objects/pdf_object_reference.h"

namespace Core {

Resource::Resource(int32_t kind) : kind_(kind) {}

Resource::~Resource() = default;

void Resource::Load(PDFObject* object, ResourceContext* context) {
    if (loaded_)
        return;
    if (object != nullptr && PDFObjectReference::ClassOf(*object)) {
        if (context == nullptr)
            throw std::runtime_error("Resource reference without a file");
        // Kept before DoLoad runs, so a load that throws still leaves the reference for another
        // try.
        SetReference(object);
        object = object->Resolve(context->GetFile());
    } else {
        direct_ = object != nullptr ? object->Clone() : nullptr;
    }
    DoLoad(object, context);
    loaded_ = true;
}

std::unique_ptr<PDFObject> Resource::Save(ResourceContext* context) {
    std::unique_ptr<PDFObject> result = DoSave(context);
    if (result == nullptr && reference_ == nullptr && direct_ != nullptr)
        result = direct_->Clone();
    if (result != nullptr && PDFObjectReference::ClassOf(*result))
        SetReference(result.get());
    return result;
}

void Resource::Unload() {
    if (!loaded_ || reference_ == nullptr)
        return;
    DoUnload();
    loaded_ = false;
}

void Resource::Reload(ResourceContext* context) {
    if (loaded_ || reference_ == nullptr)
        return;
    // Load replaces the kept reference and then resolves through its argument, so passing the kept
    // object itself would leave that argument dangling.
    PDFObjectReference reference(reference_->GetObjectNumber(), reference_->GetGeneration());
    try {
        Load(&reference, context);
    } catch (const std::runtime_error&) {
        reference_.reset();
    }
}

void Resource::SetReference(const PDFObject* object) {
    if (object == nullptr || !PDFObjectReference::ClassOf(*object)) {
        reference_.reset();
        return;
    }
    const auto* reference = static_cast<const PDFObjectReference*>(object);
    reference_ = std::make_unique<PDFObjectReference>(reference->GetObjectNumber(),
                                                      reference->GetGeneration());
}

}  // namespace Core
