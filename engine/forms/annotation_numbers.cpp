/*
 * Converts between floats and PDF number objects, one value or a whole array at a time.
 */
#include "engine/forms/annotation_numbers.h"

#include <cmath>

#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

// The bound is 2 to the 31st: 3.0f becomes the integer 3, while 2.5f and 2147483648.0f become
// reals.
std::unique_ptr<PDFObject> MakeNumber(float value) {
    // Whole values within the range integers are written in.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 2147483648.0f)
        return std::make_unique<PDFObjectInt>(static_cast<int64_t>(value));
    return std::make_unique<PDFObjectReal>(value);
}

std::unique_ptr<PDFObjectArray> MakeNumberArray(const std::vector<float>& values) {
    auto array = std::make_unique<PDFObjectArray>();
    for (float value : values)
        array->Add(MakeNumber(value));
    return array;
}

// Skipped elements leave no gap: [3 /A 2] gives {3, 2}, so positions and length may differ from
// the array's.
std::vector<float> NumbersOf(const PDFObjectArray& array, PDFObjectResolver& file) {
    std::vector<float> numbers;
    for (size_t i = 0; i < array.GetCount(); ++i) {
        if (const PDFObjectNumber* number = array.Get(i)->AsNumber(file))
            numbers.push_back(static_cast<float>(number->GetReal()));
    }
    return numbers;
}

}  // namespace Core
