/*
 * Runs the digit tests on the context's box in the fixed order of a table and records each
 * positive certainty on the box, so several digits may end up as rival readings.
 */
#include "ocr/digit_tests.h"
#include "ocr/shape_recognisers.h"

namespace Ocr {

uint16_t recognize_digits(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    struct Test {
        uint16_t digit;
        int32_t (*test)(const ShapeTools&, const recognition_context*);
        bool returns_when_sure;
    };
    static const Test kTests[] = {
        {'5', digit_test_5, true},         {'1', digit_test_1, false},
        {'2', digit_test_2, true},         {'3', digit_test_3, true},
        {'4', digit_test_4, false},        {'6', digit_test_6, false},
        {'7', digit_test_7, false},        {'8', digit_test_8, false},
        {'9', digit_test_9, false},        {'0', digit_test_oval_0, false},
        {'0', digit_test_dotted_0, false},
    };
    for (const Test& t : kTests) {
        const int32_t c = t.test(s, context);
        if (c > 0) {
            setac(b, t.digit, c);
            // Only 5, 2 and 3 can end the loop, and only at 100; a '1' at 100 still lets the later
            // digits compete.
            if (t.returns_when_sure && c == 100) {
                return t.digit;
            }
        }
    }
    return b->c;
}

}  // namespace Ocr
