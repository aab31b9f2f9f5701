/*
 * Writes, copies and compares names on the stored raw bytes; escaping happens in WritePDFName on
 * the way out, so "A B" is held as is and saved as /A#20B.
 */
#include "engine/syntax/objects/pdf_object_name.h"

#include "engine/base/runtime/core_exception.h"
#include "engine/syntax/objects/pdf_object_equal_guard.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"

namespace Core {

void PDFObjectName::Save(OutputBuffer& out) {
    WritePDFName(out, value_);
}

std::unique_ptr<PDFObject> PDFObjectName::Clone() const {
    return std::make_unique<PDFObjectName>(value_);
}

bool PDFObjectName::IsEqual(const PDFObject* other) const {
    PDF_OBJECT_EQUAL_GUARD(other, EPOT_Name, "Object type isn't Name");
    return static_cast<const PDFObjectName*>(other)->value_ == value_;
}

}  // namespace Core
