/*
 * Finds a destination by name in a dictionary and builds it from either of the two shapes it may
 * have, a plain array or a dictionary with the array under /D. The dictionary is fetched through
 * the file on each call, so nothing found is cached here.
 */
#include "engine/document/structure/pdf_named_destinations.h"

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/object_cast.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

CPDF_Named_Destinations::CPDF_Named_Destinations(PDFFile& file, const CPDF_Dictionary& dests)
    : file_(file), dests_(std::make_unique<CPDF_Dictionary>(dests)) {}

CPDF_Named_Destinations::~CPDF_Named_Destinations() = default;

std::unique_ptr<CPDF_Destination> CPDF_Named_Destinations::Find(std::string_view name) const {
    const PDFObjectDictionary* dests = dests_->Get_Dictionary(file_);
    if (dests == nullptr) {
        return nullptr;
    }
    const PDFObject* entry = dests->GetObject(name);
    if (entry == nullptr) {
        return nullptr;
    }
    const PDFObject* value = entry->Resolve(file_);
    if (DirectAs<PDFObjectArray>(value) != nullptr) {
        // The resolved value only decides the shape; the wrapper is built from the entry as
        // stored, which may be a reference.
        CPDF_Array array(entry, 38, "Bad Destination");
        return std::make_unique<CPDF_Destination>(file_, array);
    }
    if (const auto* dictionary = DirectAs<PDFObjectDictionary>(value)) {
        const PDFObject* d = dictionary->GetObject("D");
        if (d == nullptr) {
            CORE_THROW(COutline_Hierarchy_Exception, 38, "Destination Wrong Structure");
        }
        CPDF_Array array(d, 38, "Bad Destination");
        return std::make_unique<CPDF_Destination>(file_, array);
    }
    return nullptr;
}

}  // namespace Core
