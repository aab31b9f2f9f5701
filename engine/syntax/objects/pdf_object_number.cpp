/*
 * Saves, clones and compares integers and reals, and narrows reals to 64-bit integers with
 * clamping. Equality is exact, with no tolerance.
 */
#include "engine/syntax/objects/pdf_object_number.h"

#include <cmath>
#include <limits>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_object_equal_guard.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"

namespace Core {

void PDFObjectInt::Save(OutputBuffer& out) {
    WritePDFInteger(out, value_);
}

std::unique_ptr<PDFObject> PDFObjectInt::Clone() const {
    return std::make_unique<PDFObjectInt>(value_);
}

bool PDFObjectInt::IsEqual(const PDFObject* other) const {
    PDF_OBJECT_EQUAL_GUARD(other, EPOT_Int, "Object type isn't Int");
    return static_cast<const PDFObjectInt*>(other)->value_ == value_;
}

int64_t PDFObjectReal::GetInteger() const noexcept {
    // A float-to-integer conversion out of range is undefined; damaged files do hold such reals.
    if (std::isnan(value_)) {
        return 0;
    }
    // The limit is exact as a float, while the largest int64_t, one below it, is not, so the upper
    // test has to use >=.
    constexpr float kLimit = 9223372036854775808.0f;  // 2^63
    if (value_ >= kLimit) {
        return std::numeric_limits<int64_t>::max();
    }
    // -2^63 itself fits in int64_t, so it passes this test and the cast below returns it
    // unchanged.
    if (value_ < -kLimit) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value_);
}

void PDFObjectReal::Save(OutputBuffer& out) {
    out.WriteReal(value_);
}

std::unique_ptr<PDFObject> PDFObjectReal::Clone() const {
    return std::make_unique<PDFObjectReal>(value_);
}

bool PDFObjectReal::IsEqual(const PDFObject* other) const {
    PDF_OBJECT_EQUAL_GUARD(other, EPOT_Real, "Object type isn't Real");
    // Plain float comparison: 0.0 equals -0.0, and a NaN real is unequal even to its own clone.
    return static_cast<const PDFObjectReal*>(other)->value_ == value_;
}

}  // namespace Core
