/*
 * Writes a boolean as the PDF keyword true or false, and copies and compares it by that value
 * alone; in IsEqual the guard settles null, self and other kinds before the cast.
 */
#include "engine/syntax/objects/pdf_object_bool.h"

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_object_equal_guard.h"

namespace Core {

void PDFObjectBool::Save(OutputBuffer& out) {
    out.WriteString(value_ ? "true" : "false");
}

std::unique_ptr<PDFObject> PDFObjectBool::Clone() const {
    return std::make_unique<PDFObjectBool>(value_);
}

bool PDFObjectBool::IsEqual(const PDFObject* other) const {
    PDF_OBJECT_EQUAL_GUARD(other, EPOT_Bool, "Object type isn't Bool");
    return static_cast<const PDFObjectBool*>(other)->value_ == value_;
}

}  // namespace Core
