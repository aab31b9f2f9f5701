/*
 * Reads a pattern's matrix from its stream or dictionary, and saves a pattern as a copy of the
 * reference it came from.
 */
#include "engine/render/colour/pattern.h"

#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

void Pattern::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    // Resetting first means that a pattern loaded again without "Matrix" gets the identity and not
    // its earlier matrix.
    matrix_.Reset();
    PDFObject* entry = nullptr;
    if (object != nullptr && PDFObjectStream::ClassOf(*object)) {
        entry = static_cast<PDFObjectStream*>(object)->GetObject("Matrix");
    } else if (PDFObjectDictionary* dictionary =
                   object != nullptr ? object->AsDictionary(file) : nullptr) {
        entry = dictionary->GetObject("Matrix");
    }
    if (entry != nullptr)
        matrix_ = entry->GetArray(file)->GetMatrix(file);
}

std::unique_ptr<PDFObject> Pattern::DoSave(ResourceContext* /*context*/) {
    // Callers must expect null for a pattern without a reference.
    return HasReference() ? GetReference()->Clone() : nullptr;
}

}  // namespace Core
