/*
 * Writes, copies and compares name objects by their stored value.
 */
#include "objects/pdf_object_name.h"

#include "base/core_exception.h"
#include "objects/pdf_syntax_writer.h"

namespace Core {

void PDFObjectName::Save(OutputBuffer& out) { WritePDFName(out, value_); }

std::unique_ptr<PDFObject> PDFObjectName::Clone() const {
    return std::make_unique<PDFObjectName>(value_);
}

bool PDFObjectName::IsEqual(const PDFObject* other) const {
    if (other == nullptr) {
        return false;
    }
    if (other == this) {
        return true;
    }
    // Only null and other names can be compared; an object of another type throws instead of
    // giving false, so check the type first.
    if (other->GetType() != EPOT_Name) {
        CORE_THROW(CObjects_Exception, 15, "Object type isn't Name");
    }
    return static_cast<const PDFObjectName*>(other)->value_ == value_;
}

}  // namespace Core
