/*
 * Turns a PDF object into a resource: each CreateResource checks the object's type, picks a class
 * from a name or number inside it, and has the new instance load itself from the same object. Null
 * means that the object gives no resource of that kind; load errors travel on as exceptions,
 * except for XObjects, where a runtime error becomes null. Graphics states and colour spaces are
 * built here, while the owner's factory makes the other kinds.
 */
#include "engine/page/resources/resource_repositories.h"

#include <stdexcept>
#include <string_view>

#include "engine/fonts/type3_font_resource.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/resource_factory.h"
#include "engine/render/colour/color_space_cie.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_device_n.h"
#include "engine/render/colour/color_space_icc_based.h"
#include "engine/render/colour/color_space_indexed.h"
#include "engine/render/colour/color_space_pattern.h"
#include "engine/render/colour/color_space_separation.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// The resource loaded from the object with the owner, or none when there is no resource.
template <class T>
std::shared_ptr<T> Loaded(std::shared_ptr<T> resource, PDFObject* object, Repository& owner) {
    // A factory without a class for the kind returns null, which passes through unloaded. If Load
    // throws, this pointer lets go of the half-loaded resource during unwinding.
    if (resource != nullptr)
        resource->Load(object, &owner);
    return resource;
}

// The entry of a dictionary or of a stream's dictionary, not resolved.
const PDFObject* EntryOf(const PDFObject& object, std::string_view key) {
    if (PDFObjectDictionary::ClassOf(object))
        return static_cast<const PDFObjectDictionary&>(object).GetObject(key);
    if (PDFObjectStream::ClassOf(object))
        return static_cast<const PDFObjectStream&>(object).GetObject(key);
    return nullptr;
}

}  // namespace

std::shared_ptr<CGraphics_State> GraphicsStateRepository::CreateResource(PDFObject* object) {
    if (object == nullptr || !PDFObjectDictionary::ClassOf(*object))
        return nullptr;
    return Loaded(std::make_shared<CGraphics_State>(), object, Owner());
}

std::shared_ptr<ColorSpace> ColorSpaceRepository::CreateResource(PDFObject* object) {
    if (object == nullptr)
        return nullptr;
    // Null means "not a device space", which lets the array path below go on to the other
    // families.
    const auto device = [](const std::string& name) -> std::shared_ptr<ColorSpace> {
        if (name == "DeviceGray" || name == "G")
            return ColorSpaceDeviceGray::GetShared();
        if (name == "DeviceRGB" || name == "RGB")
            return ColorSpaceDeviceRgb::GetShared();
        if (name == "DeviceCMYK" || name == "CMYK")
            return ColorSpaceDeviceCmyk::GetShared();
        return nullptr;
    };
    if (PDFObjectName::ClassOf(*object)) {
        const std::string& name = static_cast<PDFObjectName*>(object)->GetValue();
        if (name == "Pattern")
            return ColorSpacePattern::GetShared();
        return device(name);
    }
    if (!PDFObjectArray::ClassOf(*object))
        return nullptr;
    auto* array = static_cast<PDFObjectArray*>(object);
    // An empty array fails with the array's out-of-range error.
    const PDFObjectName* family = array->Get(0)->AsName(Owner().GetFile());
    if (family == nullptr)
        return nullptr;
    const std::string& name = family->GetValue();
    // An array such as [/DeviceRGB] gives the same shared instance as the bare name, and Load is
    // not called on it.
    if (std::shared_ptr<ColorSpace> shared = device(name))
        return shared;
    // Stays null for a family not listed below, and the result is then null too.
    std::shared_ptr<ColorSpace> space;
    if (name == "CalGray")
        space = std::make_shared<ColorSpaceCieGray>();
    else if (name == "CalRGB")
        space = std::make_shared<ColorSpaceCieRgb>();
    else if (name == "Lab")
        space = std::make_shared<ColorSpaceCieLab>();
    else if (name == "Indexed" || name == "I")
        space = std::make_shared<ColorSpaceIndexed>();
    else if (name == "Separation")
        space = std::make_shared<ColorSpaceSeparation>();
    else if (name == "ICCBased")
        space = std::make_shared<ColorSpaceIccBased>();
    else if (name == "DeviceN")
        space = std::make_shared<ColorSpaceDeviceN>();
    else if (name == "Pattern")
        space = std::make_shared<ColorSpacePattern>();
    return Loaded(std::move(space), object, Owner());
}

std::shared_ptr<Pattern> PatternRepository::CreateResource(PDFObject* object) {
    if (object == nullptr)
        return nullptr;
    const PDFObject* type = EntryOf(*object, "PatternType");
    if (type == nullptr)
        return nullptr;
    int32_t patternType = 0;
    // The kind of object and the number must agree: a stream with type 2 or a dictionary with type
    // 1 gives null.
    if (PDFObjectDictionary::ClassOf(*object) && PDFObjectNumber::ClassOf(*type) &&
        static_cast<const PDFObjectNumber*>(type)->GetInteger() == Pattern::kShading)
        patternType = Pattern::kShading;
    else if (PDFObjectStream::ClassOf(*object) && PDFObjectInt::ClassOf(*type) &&
             static_cast<const PDFObjectInt*>(type)->GetInteger() == Pattern::kTiling)
        patternType = Pattern::kTiling;
    else
        return nullptr;
    return Loaded(Owner().GetFactory().MakePattern(patternType), object, Owner());
}

std::shared_ptr<Shading> ShadingRepository::CreateResource(PDFObject* object) {
    if (object == nullptr)
        return nullptr;
    const PDFObject* type = EntryOf(*object, "ShadingType");
    if (type == nullptr || !PDFObjectNumber::ClassOf(*type))
        return nullptr;
    const int64_t shadingType = static_cast<const PDFObjectNumber*>(type)->GetInteger();
    const bool stream = PDFObjectStream::ClassOf(*object);
    // Type 5 passes as a stream and fails as a dictionary; type 2 does the reverse. The range
    // check also keeps the narrowing cast to int32_t below from losing anything.
    const bool allowed =
        stream ? shadingType >= 4 && shadingType <= 7
               : PDFObjectDictionary::ClassOf(*object) && shadingType >= 1 && shadingType <= 3;
    if (!allowed)
        return nullptr;
    return Loaded(Owner().GetFactory().MakeShading(static_cast<int32_t>(shadingType)), object,
                  Owner());
}

std::shared_ptr<XObject> XObjectRepository::CreateResource(PDFObject* object) {
    if (object == nullptr || !PDFObjectStream::ClassOf(*object))
        return nullptr;
    // A missing Subtype, one that is not a name, or an unlisted name leaves the object a form.
    int32_t subtype = XObject::kForm;
    if (PDFObject* entry = static_cast<PDFObjectStream*>(object)->GetObject("Subtype")) {
        if (const PDFObjectName* name = entry->AsName(Owner().GetFile())) {
            if (name->GetValue() == "Image")
                subtype = XObject::kImage;
            else if (name->GetValue() == "PS")
                subtype = XObject::kPostScript;
        }
    }
    // Stops a failed inner XObject from failing the one that paints it. If form 5 paints 6 and 6
    // paints 5, the inner request for 5 throws, the load of 6 ends here as null, and 5 still loads
    // without it.
    try {
        return Loaded(Owner().GetFactory().MakeXObject(subtype), object, Owner());
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

// The body runs before the base classes are destroyed, so the entries and the FreeType library
// both still exist here. Glyphs that hold their own font would otherwise keep it alive after the
// entries are gone, and its release would never come.
FontRepository::~FontRepository() {
    for (const std::shared_ptr<FontResource>& font : GetAll()) {
        if (auto* type3 = dynamic_cast<Type3FontResource*>(font.get()))
            type3->ReleaseGlyphs();
    }
}

std::shared_ptr<FontResource> FontRepository::CreateResource(PDFObject* object) {
    if (object == nullptr || !PDFObjectDictionary::ClassOf(*object))
        return nullptr;
    // Nothing is caught here, unlike for XObjects: a font that cannot be made or loaded ends the
    // request with the exception.
    return Loaded(Owner().GetFactory().MakeFont(Owner(), object), object, Owner());
}

}  // namespace Core
