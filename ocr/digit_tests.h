#pragma once

#include <cstdint>

#include "ocr/recognition_context.h"
#include "ocr/shape_tools.h"

namespace Ocr {

// The tests of the digit recogniser, one per digit (two for 0): each answers the certainty of
// its digit, 0 when the box is not that digit.
int32_t digit_test_5(const ShapeTools& s, const recognition_context* context);
int32_t digit_test_1(const ShapeTools& s, const recognition_context* context);
int32_t digit_test_2(const ShapeTools& s, const recognition_context* context);
int32_t digit_test_3(const ShapeTools& s, const recognition_context* context);
int32_t digit_test_4(const ShapeTools& s, const recognition_context* context);
int32_t digit_test_6(const ShapeTools& s, const recognition_context* context);
int32_t digit_test_7(const ShapeTools& s, const recognition_context* context);
int32_t digit_test_8(const ShapeTools& s, const recognition_context* context);
int32_t digit_test_9(const ShapeTools& s, const recognition_context* context);
int32_t digit_test_oval_0(const ShapeTools& s, const recognition_context* context);
int32_t digit_test_dotted_0(const ShapeTools& s, const recognition_context* context);

}  // namespace Ocr
