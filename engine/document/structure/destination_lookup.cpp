/*
 * Turns the value of a destination entry into a destination object, choosing the lookup by the
 * type of the resolved value. Strings and names are looked up through the catalog, while an array
 * is wrapped directly. Unknown names and other types give null; malformed arrays are reported by
 * exception.
 */
#include "engine/document/structure/destination_lookup.h"

#include "engine/document/structure/catalog_name_trees.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_named_destinations.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

std::unique_ptr<CPDF_Destination> FromArray(PDFFile& file, const PDFObject* object) {
    CPDF_Array array(object, 36, "Wrong Destination");
    return std::make_unique<CPDF_Destination>(file, array.Get_Array(file));
}

}  // namespace

std::unique_ptr<CPDF_Destination> ReadDestination(CPDF_Root& catalog, const PDFObject* value) {
    if (value == nullptr) {
        return nullptr;
    }
    PDFFile& file = catalog.GetFile();
    // An indirect reference is followed first, so the switch sees the type of the object it leads
    // to.
    const PDFObject* resolved = value->Resolve(file);
    switch (resolved->GetType()) {
        case EPOT_Literal:
        case EPOT_HexString: {
            const auto& name = static_cast<const PDFObjectString*>(resolved)->GetValue();
            std::shared_ptr<PDFObject> found =
                catalog.GetNameTrees().Get(CatalogNameTrees::kDests).Find(name);
            if (found == nullptr) {
                return nullptr;
            }
            // The tree may hold a reference as well, so the found value is resolved before its
            // type is tested. The local shared pointer keeps it alive while it is read.
            const PDFObject* target = found->Resolve(file);
            if (target->GetType() == EPOT_Array) {
                return FromArray(file, target);
            }
            if (target->GetType() == EPOT_Dictionary) {
                const PDFObject* d =
                    static_cast<const PDFObjectDictionary*>(target)->GetObject("D");
                // A dictionary without /D counts as no destination, not as an error.
                return d == nullptr ? nullptr : FromArray(file, d);
            }
            return nullptr;
        }
        case EPOT_Name: {
            CPDF_Named_Destinations* named = catalog.GetNamedDestinations();
            return named == nullptr
                       ? nullptr
                       : named->Find(static_cast<const PDFObjectName*>(resolved)->GetValue());
        }
        case EPOT_Array:
            return FromArray(file, resolved);
        default:
            return nullptr;
    }
}

}  // namespace Core
