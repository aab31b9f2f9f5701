/*
 * Writes, clones and compares the null object, which carries no value, so its kind alone decides
 * equality and a null pointer is unequal.
 */
#include "engine/syntax/objects/pdf_object_null.h"

#include "engine/base/runtime/output_buffer.h"

namespace Core {

void PDFObjectNull::Save(OutputBuffer& out) {
    out.WriteString("null");
}

std::unique_ptr<PDFObject> PDFObjectNull::Clone() const {
    return std::make_unique<PDFObjectNull>();
}

bool PDFObjectNull::IsEqual(const PDFObject* other) const {
    return other != nullptr && other->GetType() == EPOT_Null;
}

}  // namespace Core
