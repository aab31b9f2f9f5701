/*
 * Copies and compares keyword objects by their code; saving one throws.
 */
#include "objects/pdf_object_keyword.h"

#include "base/core_exception.h"

namespace Core {

void PDFObjectKeyword::Save(OutputBuffer&) {
    CORE_THROW(CCore_Exception, 1, "Object keyword save is not implemented yet");
}

std::unique_ptr<PDFObject> PDFObjectKeyword::Clone() const {
    return std::make_unique<PDFObjectKeyword>(code_);
}

bool PDFObjectKeyword::IsEqual(const PDFObject* other) const {
    if (other == nullptr) {
        return false;
    }
    if (other == this) {
        return true;
    }
    // Null gives false, but an object of another type throws, so a caller with mixed objects must
    // compare types first.
    if (other->GetType() != EPOT_Keyword) {
        CORE_THROW(CObjects_Exception, 15, "Object type isn't Keyword");
    }
    return static_cast<const PDFObjectKeyword*>(other)->code_ == code_;
}

}  // namespace Core
