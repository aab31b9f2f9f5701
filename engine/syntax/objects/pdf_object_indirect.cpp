/*
 * Writes an object with its "N G obj" header and "endobj" trailer, and compares two such objects
 * by reference first and held content second. Cloning is refused.
 */
#include "engine/syntax/objects/pdf_object_indirect.h"

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_object_equal_guard.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"

namespace Core {

void PDFObjectIndirect::Save(OutputBuffer& out) {
    WritePDFUnsigned(out, reference_.GetObjectNumber());
    out.PutChar(' ');
    WritePDFUnsigned(out, reference_.GetGeneration());
    out.WriteString(" obj\r\n");
    if (object_ != nullptr) {
        object_->Save(out);
    } else {
        out.WriteString("null");
    }
    out.WriteString("\r\nendobj\r\n");
}

std::unique_ptr<PDFObject> PDFObjectIndirect::Clone() const {
    // Containers clone their elements, so one holding an indirect object can't be cloned either.
    throw CCore_Exception(1, "Indirect objects can not be cloned");
}

bool PDFObjectIndirect::IsEqual(const PDFObject* other) const {
    PDF_OBJECT_EQUAL_GUARD(other, EPOT_Indirect, "Object type isn't Indirect");
    const auto* indirect = static_cast<const PDFObjectIndirect*>(other);
    if (!reference_.IsEqual(&indirect->reference_)) {
        return false;
    }
    // Either side may hold nothing. With at least one pointer null, comparing the pointers gives
    // true only when both are, and the dereference below stays valid.
    if (object_ == nullptr || indirect->object_ == nullptr) {
        return object_ == indirect->object_;
    }
    return object_->IsEqual(indirect->object_.get());
}

}  // namespace Core
