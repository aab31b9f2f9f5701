/*
 * Copies and compares keywords by their integer code alone; Save throws whatever the code is, so a
 * container holding a keyword can't be written either.
 */
#include "engine/syntax/objects/pdf_object_keyword.h"

#include "engine/base/runtime/core_exception.h"
#include "engine/syntax/objects/pdf_object_equal_guard.h"

namespace Core {

void PDFObjectKeyword::Save(OutputBuffer&) {
    CORE_THROW(CCore_Exception, 1, "Object keyword save is not implemented yet");
}

std::unique_ptr<PDFObject> PDFObjectKeyword::Clone() const {
    return std::make_unique<PDFObjectKeyword>(code_);
}

bool PDFObjectKeyword::IsEqual(const PDFObject* other) const {
    PDF_OBJECT_EQUAL_GUARD(other, EPOT_Keyword, "Object type isn't Keyword");
    return static_cast<const PDFObjectKeyword*>(other)->code_ == code_;
}

}  // namespace Core
