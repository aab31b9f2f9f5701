// Calculator programs: parsing and running them on the operand stack.
#include "engine/render/colour/post_script_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/colour/function_post_script.h"

namespace Core {
namespace {

// What a program leaves on the stack, bottom first: "3" an integer, "3.0" a real (whole
// numbers with ".0", others to four places), "true"/"false" a boolean.
std::string Text(const PostScriptValue& value) {
    // The type chooses the form, so a case also checks whether an operator leaves an integer or a
    // real: "2 3 add" must give 5.0 and not 5.
    switch (value.GetType()) {
        case PostScriptValue::kInteger:
            return std::to_string(value.ToInt());
        case PostScriptValue::kBoolean:
            return value.ToBool() ? "true" : "false";
        default: {
            const float real = value.ToReal();
            // Handled apart because printf may write a NaN with a sign or in another spelling.
            if (std::isnan(real))
                return "nan";
            char buffer[32];
            // Infinity equals its own truncation but fails the size limit, so the second format
            // prints it as "inf". Whole numbers from 1e9 up take that format too, which is why
            // 2147483648 is expected with four decimals.
            if (real == std::trunc(real) && std::fabs(real) < 1e9f)
                std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(real));
            else
                std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(real));
            return buffer;
        }
    }
}

// Turns each outcome into one string, so a single table can hold results, run errors and rejected
// texts. After an error the stack contents are dropped and only the message is returned; an empty
// stack gives an empty string.
std::string Leaves(const std::string& program) {
    FunctionPostScript function;
    if (!function.LoadProgram(program))
        return "no program";
    PostScriptStack stack;
    try {
        function.Run(stack);
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
    std::string result;
    // Counts down with a signed index: for an empty stack it starts at -1 and the loop is skipped,
    // where an unsigned index would wrap around.
    for (int64_t d = static_cast<int64_t>(stack.GetSize()) - 1; d >= 0; --d) {
        result += Text(stack.Peek(d));
        if (d > 0)
            result += ' ';
    }
    return result;
}

TEST(Calculator, ProgramsLeaveTheirResults) {
    struct Case {
        const char* program;
        const char* stack;
    };
    // Some cases need a trace. In the overflow case "1 1 copy" leaves two values and each later
    // copy doubles them, up to 512; the last would need 1024, more than the 1000 allowed. In "1 2
    // 3 1 roll" the count is 3 but two values remain, so the third pop underflows. "1 2 3 copy"
    // fails in the same way, but through Peek, and so reports an index error.
    const Case cases[] = {
        {"{ 2 3 add }", "5.0"},
        {"{ 4 1 2 3 3 1 roll }", "4 3 1 2"},
        {"{ 1 2 3 3 -1 roll }", "2 3 1"},
        {"{ 1 2 3 3 7 roll }", "3 1 2"},            // j mod n
        {"{ 1 2 3 3 -2147483648 roll }", "3 1 2"},  // -2^31 mod 3 is 1
        {"{ 1 2 3 3 0 roll }", "1 2 3"},
        {"{ 1 2 3 0 5 roll }", "1 2 3"},
        {"{ 1 {2} {3} ifelse }", "2"},
        {"{ 0 {2} {3} ifelse }", "3"},
        {"{ 0 {2} if }", ""},
        {"{ true {2} if }", "2"},
        {"{ {4} 5 }", "4 5"},
        {"{ 1 { 2 { 3 } } 4 }", "1 2 3 4"},
        {"{ 7 2 idiv 7 2 mod }", "3 1"},
        {"{ -7 2 mod }", "-1"},
        {"{ -7 2 idiv }", "-3"},
        {"{ 7.9 2 idiv }", "3"},
        {"{ 1 not }", "-2"},
        {"{ true not }", "false"},
        {"{ true false xor }", "true"},
        {"{ 1 -1 bitshift }", "0"},
        {"{ -8 -1 bitshift }", "-4"},
        {"{ 1 31 bitshift 1 32 bitshift -1 -40 bitshift 5 -2147483648 bitshift }",
         "-2147483648 0 -1 0"},
        {"{ 12 10 and 12 10 or 12 10 xor }", "8 14 6"},
        {"{ 1 true and 0 false or }", "true false"},  // decided by the top operand
        {"{ 2 2.0 eq 1 2 ne 2 1 ge 1 1 gt 1 2 le 2 1 lt }", "true true true false true false"},
        {"{ -2.5 abs -2.5 neg 2.5 ceiling -2.5 floor 2.5 round -2.5 round -2.7 truncate }",
         "2.5000 2.5000 3.0 -3.0 3.0 -2.0 -2.0"},
        {"{ 3.7 cvi -3.7 cvi 3 cvr 1e }", "no program"},
        {"{ 3.7 cvi -3.7 cvi 3 cvr }", "3 -3 3.0"},
        {"{ 1 2 div 1 0 div 2 10 exp 100 log 1 ln 16 sqrt 5 3 sub 2 3 mul }",
         "0.5000 inf 1024.0 2.0 0.0 4.0 2.0 6.0"},
        {"{ 0 1 atan 1 0 atan -1 0 atan 0 0 atan 1 -1 atan }", "0.0 90.0 270.0 0.0 135.0"},
        {"{ 90 sin 180 cos }", "1.0 -1.0"},
        {"{ 1 2 3 2 copy }", "1 2 3 2 3"},
        {"{ 1 2 0 copy -1 copy }", "1 2"},
        {"{ 1 dup 2 exch 7 pop }", "1 2 1"},
        {"{ 10 20 30 2 index 0 index }", "10 20 30 10 10"},
        {"{ .5 -.5 -. - 1. 3.25 }", "0.5000 -0.5000 0.0 0 1.0 3.2500"},
        {"{ 2147483647 2147483648 }", "2147483647 2147483648.0000"},
        {"{ true false }", "true false"},
        {"{ if ifelse }", ""},  // On their own they do nothing.
        {"{1 2add}", "3.0"},    // Names need no delimiter.
        {"{ 1 2", "1 2"},       // The procedure ends with the text.
        {"{ 1 } 2 3", "1"},     // Text after the program is ignored.
        // Errors.
        {"{ pop }", "error: PostScript function: stack underflow"},
        {"{ 1 2 5 index }", "error: PostScript function: stack index out of range"},
        {"{ 1 -1 index }", "error: PostScript function: stack index out of range"},
        {"{ 1 2 3 copy }", "error: PostScript function: stack index out of range"},
        {"{ 1 0 idiv }", "error: PostScript function: integer division by zero"},
        {"{ 1 0 mod }", "error: PostScript function: integer division by zero"},
        {"{ -2147483648 -1 idiv }", "error: PostScript function: integer overflow"},
        {"{ -2147483648 -1 mod }", "error: PostScript function: integer overflow"},
        {"{ 1 2 -1 1 roll }", "error: invalid deque<T> subscript"},
        {"{ 1 2 3 1 roll }", "error: PostScript function: stack underflow"},
        {"{ 1 1 copy 2 copy 4 copy 8 copy 16 copy 32 copy 64 copy 128 copy 256 copy 512 copy }",
         "error: PostScript function: stack overflow"},
        // Texts that are no program.
        {"", "no program"},
        {"3 4 add", "no program"},
        {"{ 1 2 plus }", "no program"},
        {"{ 1 +2 }", "no program"},
        {"{ (text) }", "no program"},
    };
    // Each program gets a new function and stack, so cases do not affect one another. A mismatch
    // prints the program text and the loop goes on.
    for (const Case& c : cases)
        EXPECT_EQ(Leaves(c.program), c.stack) << c.program;
}

// Tests both sides of the limit: 100 nested procedures run and 101 are refused. The last text
// never closes its braces, which alone would be accepted, so its depth is what makes it fail.
TEST(Calculator, ProceduresNestOnlySoDeep) {
    const int limit = PostScriptItem::kMaxNesting;
    const std::string fits = std::string(limit, '{') + "1" + std::string(limit, '}');
    EXPECT_EQ(Leaves(fits), "1");
    const std::string deeper = std::string(limit + 1, '{') + "1" + std::string(limit + 1, '}');
    EXPECT_EQ(Leaves(deeper), "no program");
    // Deep enough to overflow a machine stack if it were followed.
    EXPECT_EQ(Leaves(std::string(200000, '{')), "no program");
}

// Covers conversions at the edges of the types. A NaN is 0 as an integer and yet true as a
// boolean, and reals beyond 32 bits stop at the nearest limit.
TEST(Calculator, ValuesConvert) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(PostScriptValue::Real(nan).ToInt(), 0);
    EXPECT_TRUE(PostScriptValue::Real(nan).ToBool());
    EXPECT_EQ(PostScriptValue::Real(3e9f).ToInt(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the negated literal
    // would have a wider type.
    EXPECT_EQ(PostScriptValue::Real(-3e9f).ToInt(), -2147483647 - 1);
    EXPECT_EQ(PostScriptValue::Boolean(true).ToReal(), 1.0f);
    EXPECT_FALSE(PostScriptValue::Integer(0).ToBool());
    EXPECT_EQ(PostScriptOperatorNames[41], "roll");
    // Operator codes outside the table do nothing.
    PostScriptStack stack;
    // The stack is empty, so an operator that popped anything would throw here, and one that
    // pushed would fail the check below.
    ExecutePostScriptOperator(99, stack);
    ExecutePostScriptOperator(-1, stack);
    EXPECT_TRUE(stack.IsEmpty());
}

}  // namespace
}  // namespace Core
