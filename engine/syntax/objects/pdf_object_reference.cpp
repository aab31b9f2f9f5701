/*
 * Writes, clones and compares references by their two numbers, without looking up the object they
 * name.
 */
#include "engine/syntax/objects/pdf_object_reference.h"

#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"

namespace Core {

void PDFObjectReference::Save(OutputBuffer& out) {
    if (!IsValid()) {
        out.WriteString("null");
        return;
    }
    WritePDFUnsigned(out, number_);
    out.PutChar(' ');
    WritePDFUnsigned(out, generation_);
    out.WriteString(" R");
}

std::unique_ptr<PDFObject> PDFObjectReference::Clone() const {
    // Copies the numbers unchecked, so the clone of an invalid reference is also invalid and saves
    // as null.
    return std::make_unique<PDFObjectReference>(number_, generation_);
}

bool PDFObjectReference::IsEqual(const PDFObject* other) const {
    // The kind is tested before the cast, which checks nothing itself.
    if (other == nullptr || other->GetType() != EPOT_Reference) {
        return false;
    }
    const auto* reference = static_cast<const PDFObjectReference*>(other);
    return reference->number_ == number_ && reference->generation_ == generation_;
}

}  // namespace Core
