/*
 * Loads the entries that shading types have in common and answers the extent they declare. DoLoad
 * first returns the fields to their defaults and then reads the entries in turn; an entry of the
 * wrong kind ends the load with CObjects_Exception, code 21. The colour space is read before the
 * background, because the background colour is made in it.
 */
#include "engine/page/resources/shading.h"

#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/render/colour/resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// Serves dictionary and stream shadings alike; any other object answers null, which DoLoad takes
// as an absent entry.
PDFObject* EntryOf(PDFObject& object, std::string_view key) {
    if (PDFObjectDictionary::ClassOf(object))
        return static_cast<PDFObjectDictionary&>(object).GetObject(key);
    if (PDFObjectStream::ClassOf(object))
        return static_cast<PDFObjectStream&>(object).GetObject(key);
    return nullptr;
}

[[noreturn]] void ThrowLoadError() {
    CORE_THROW(CObjects_Exception, 21, "Error while loading shading");
}

}  // namespace

Shading::~Shading() = default;

void Shading::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    // The defaults are set before the null check, so a repeated load keeps nothing of the one
    // before, even when the object is null.
    colorSpace_ = ColorSpaceDeviceGray::GetShared();
    background_.reset();
    hasBoundingBox_ = false;
    boundingBox_.SetNull();
    antialias_ = false;
    if (object == nullptr)
        return;

    // DeviceGray stands only for an absent entry: one that is present but has no context to
    // resolve it fails like an unusable space.
    if (PDFObject* space = EntryOf(*object, "ColorSpace")) {
        std::shared_ptr<ColorSpace> loaded =
            context != nullptr ? context->GetColorSpace(space) : nullptr;
        // A space that names nothing usable cannot colour the shading.
        if (loaded == nullptr || loaded->GetSpaceKind() == ColorSpace::kPattern)
            ThrowLoadError();
        colorSpace_ = std::move(loaded);
    }
    if (PDFObject* entry = EntryOf(*object, "Background")) {
        const PDFObjectArray* array = entry->AsArray(file);
        if (array == nullptr)
            ThrowLoadError();
        std::vector<float> components;
        for (size_t i = 0; i < array->GetCount(); ++i) {
            const PDFObjectNumber* number = array->Get(i)->AsNumber(file);
            if (number == nullptr)
                ThrowLoadError();
            components.push_back(static_cast<float>(number->GetReal()));
        }
        // Without "ColorSpace" these components are read as DeviceGray ones, the default set
        // above.
        background_ = std::make_shared<Color>(colorSpace_, components);
    }
    if (PDFObject* entry = EntryOf(*object, "BBox")) {
        const PDFObjectArray* array = entry->AsArray(file);
        if (array == nullptr)
            ThrowLoadError();
        boundingBox_ = array->GetRectangle(file);
        hasBoundingBox_ = true;
    }
    if (PDFObject* entry = EntryOf(*object, "AntiAlias")) {
        const PDFObjectBool* flag = entry->AsBool(file);
        if (flag == nullptr)
            ThrowLoadError();
        antialias_ = flag->GetValue();
    }
}

std::unique_ptr<PDFObject> Shading::DoSave(ResourceContext* /*context*/) {
    return HasReference() ? GetReference()->Clone() : nullptr;
}

// A box that counts as empty is answered as the null rectangle, while HasBoundingBox stays true
// and GetDeclaredBoundingBox still gives it as read.
Math::Rectangle Shading::GetBoundingBox() const {
    if (hasBoundingBox_ && !boundingBox_.IsEmpty())
        return boundingBox_;
    return Math::Rectangle();
}

}  // namespace Core
