/*
 * Parses the text of a PostScript calculator program into a tree of items and runs that tree on an
 * operand stack. Parse turns braces into procedures that own their items, numbers and booleans
 * into operands, and names into operator codes. Execute then walks a procedure in order, pushes
 * operands, hands operators to ExecutePostScriptOperator and settles "if" and "ifelse" itself,
 * because they need the procedures written before them. The stack is the only state that changes
 * during a run, so a parsed tree can be run again with another stack. Run errors leave as
 * exceptions, parse failures as null.
 */
#include "engine/render/colour/post_script_calculator.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/render/colour/function.h"

namespace Core {
namespace {

// The values are positions in PostScriptOperatorNames, so both must keep the same order. That
// order also matters to Parse, which takes the first name that fits: "ifelse" has to stand before
// "if" and "neg" before "ne", or the shorter name would match and leave "else" or "g" behind.
enum OperatorCode : int32_t {
    kAbs = 0,
    kAdd,
    kAtan,
    kCeiling,
    kCos,
    kCvi,
    kCvr,
    kDiv,
    kExp,
    kFloor,
    kIdiv,
    kLn,
    kLog,
    kMod,
    kMul,
    kNeg,
    kRound,
    kSin,
    kSqrt,
    kSub,
    kTruncate,
    kAnd,
    kBitshift,
    kEq,
    kFalse,
    kGe,
    kGt,
    kLe,
    kLt,
    kNe,
    kNot,
    kOr,
    kTrue,
    kXor,
    kIfelse,
    kIf,
    kCopy,
    kDup,
    kExch,
    kIndex,
    kPop,
    kRoll,
};
// Adding or removing an enumerator moves kRoll off 41 and stops the build. Two other names that
// trade places would still pass, so the order itself has to be kept by hand.
static_assert(kRoll == 41 && kFalse == CalculatorFalseCode && kTrue == CalculatorTrueCode);

// Multiplied by to turn the radians of atan2 into degrees, and divided by to turn the degrees
// given to sin and cos into radians.
constexpr double kDegreesPerRadian = 57.295779513082320876798154814105;

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Moves the caller's position and stops at the end of the text, so callers test for the end before
// they read a character.
void SkipWhiteSpace(std::string_view text, size_t& position) {
    while (position < text.size() && IsWhiteSpace(text[position]))
        ++position;
}

size_t SkipDigits(std::string_view text, size_t position) {
    while (position < text.size() && IsDigit(text[position]))
        ++position;
    return position;
}

// The real of a number text without exponent; "." and "-." are 0, too many digits infinite.
float ParseReal(std::string_view text) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        const bool negative = !text.empty() && text[0] == '-';
        return negative ? -std::numeric_limits<float>::infinity()
                        : std::numeric_limits<float>::infinity();
    }
    return error == std::errc() ? value : 0.0f;
}

// An integer text; one that does not fit 32 bits becomes a real, as it would in PostScript.
PostScriptValue ParseInteger(std::string_view text) {
    // A lone minus sign has no digits for from_chars to read, yet it counts as the integer 0
    // instead of making the program invalid.
    if (text == "-")
        return PostScriptValue::Integer(0);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc())
        return PostScriptValue::Integer(value);
    // Digits are all that can follow the optional minus here, so the remaining failure is a number
    // out of range: 2147483648 becomes the real 2147483648.0.
    return PostScriptValue::Real(ParseReal(text));
}

PostScriptValue Real(double value) {
    return PostScriptValue::Real(NarrowToFloat(value));
}

// ToInt a, ToInt b of the two top values; b is the top.
std::pair<int32_t, int32_t> PopIntegers(PostScriptStack& stack) {
    // The top has to be popped into b first. For "7 2 idiv" this gives a = 7 and b = 2; the other
    // order would divide 2 by 7. Reals are truncated on the way, so 7.9 counts as 7.
    const int32_t b = stack.Pop().ToInt();
    const int32_t a = stack.Pop().ToInt();
    return {a, b};
}

std::pair<PostScriptValue, PostScriptValue> PopTwo(PostScriptStack& stack) {
    const PostScriptValue b = stack.Pop();
    const PostScriptValue a = stack.Pop();
    return {a, b};
}

// The divisor checks of idiv and mod, whose integer results the machine cannot give.
void CheckDivision(int32_t a, int32_t b) {
    if (b == 0)
        throw std::runtime_error("PostScript function: integer division by zero");
    // The quotient would be 2147483648, one more than an int32_t holds. C++ leaves both / and %
    // undefined for this pair, so mod is stopped as well although its remainder would be 0.
    if (a == std::numeric_limits<int32_t>::min() && b == -1)
        throw std::runtime_error("PostScript function: integer overflow");
}

// A positive shift goes left and a negative one right. Counts of 32 or more are answered without
// shifting, because C++ does not define them for a 32-bit value. Examples: 1 shifted by 31 is
// -2147483648, 1 by 32 is 0, and -8 by -1 is -4.
int32_t BitShift(int32_t value, int32_t shift) {
    if (shift > 0)
        return shift >= 32 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(value) << shift);
    // Widened before the sign changes, since the negative of -2147483648 does not fit 32 bits.
    const int64_t right = -static_cast<int64_t>(shift);
    // Every bit has been shifted out and only copies of the sign remain: -1 for a negative value,
    // 0 for the others.
    if (right >= 32)
        return value < 0 ? -1 : 0;
    return value >> right;  // Arithmetic: the sign bit is copied.
}

// and, or, xor: bitwise for an integer on top, logical otherwise.
template <class Bits, class Logic>
void Combine(PostScriptStack& stack, Bits bits, Logic logic) {
    const auto [a, b] = PopTwo(stack);
    // Only b, the top operand, decides; a is converted to suit. "12 10 and" works on bits and
    // gives 8, while "1 true and" is logical and gives true.
    if (b.GetType() == PostScriptValue::kInteger)
        stack.Push(PostScriptValue::Integer(bits(a.ToInt(), b.ToInt())));
    else
        stack.Push(PostScriptValue::Boolean(logic(a.ToBool(), b.ToBool())));
}

// Both operands are compared as floats whatever their types, so "2 2.0 eq" is true and a boolean
// compares as 1 or 0. With a NaN on either side only "ne" answers true.
template <class Compare>
void CompareReals(PostScriptStack& stack, Compare compare) {
    const auto [a, b] = PopTwo(stack);
    stack.Push(PostScriptValue::Boolean(compare(a.ToReal(), b.ToReal())));
}

// Computes in double and pushes a real even for an integer operand: "3 neg" leaves -3.0. Operators
// that must leave an integer do not go through here.
template <class Apply>
void Unary(PostScriptStack& stack, Apply apply) {
    stack.Push(Real(apply(static_cast<double>(stack.Pop().ToReal()))));
}

// The deeper operand is the first argument, so "5 3 sub" is 5 - 3. The result is a real here too:
// "2 3 add" leaves 5.0.
template <class Apply>
void Binary(PostScriptStack& stack, Apply apply) {
    const auto [a, b] = PopTwo(stack);
    stack.Push(Real(apply(static_cast<double>(a.ToReal()), static_cast<double>(b.ToReal()))));
}

// Takes the top k values off, rotates them and puts them back. With 4 1 2 3 on the stack, k = 3
// and j = 1, the values 1 2 3 become 3 1 2 and the 4 below stays where it is.
void Roll(PostScriptStack& stack) {
    const int32_t j = stack.Pop().ToInt();
    const int32_t k = stack.Pop().ToInt();
    // Nothing would move, so this returns before k is checked: a negative or too large k passes
    // without an error when j is 0.
    if (j == 0 || k == 0)
        return;
    if (k < 0)
        throw std::out_of_range("invalid deque<T> subscript");
    std::deque<PostScriptValue> values;  // Deepest first.
    // A k larger than the stack ends in the underflow error of Pop, by which time the values above
    // have already been removed.
    for (int32_t i = 0; i < k; ++i)
        values.push_front(stack.Pop());
    // Rotating k values by j places is rotating them by j mod k places.
    int64_t places = j % k;
    // The remainder has the sign of j, while the rotation needs 0 to k - 1. With k = 3, j = -1
    // becomes 2 and 1 2 3 turns into 2 3 1.
    if (places < 0)
        places += k;
    // The last values move to the front, and the front is pushed first, so they end up deepest.
    std::rotate(values.begin(), values.end() - places, values.end());
    for (const PostScriptValue& value : values)
        stack.Push(value);
}

}  // namespace

// The payload holds the raw 32 bits of an integer, a float or a flag, and only type_ tells how to
// read them. The three factories set both together.
PostScriptValue PostScriptValue::Integer(int32_t value) {
    PostScriptValue v;
    v.payload_ = static_cast<uint32_t>(value);
    v.type_ = kInteger;
    return v;
}

PostScriptValue PostScriptValue::Real(float value) {
    PostScriptValue v;
    v.payload_ = std::bit_cast<uint32_t>(value);
    v.type_ = kReal;
    return v;
}

PostScriptValue PostScriptValue::Boolean(bool value) {
    PostScriptValue v;
    v.payload_ = value ? 1u : 0u;
    v.type_ = kBoolean;
    return v;
}

float PostScriptValue::ToReal() const noexcept {
    switch (type_) {
        case kInteger:
            return static_cast<float>(static_cast<int32_t>(payload_));
        case kReal:
            return std::bit_cast<float>(payload_);
        default:
            return (payload_ & 0xFF) != 0 ? 1.0f : 0.0f;
    }
}

int32_t PostScriptValue::ToInt() const noexcept {
    switch (type_) {
        case kInteger:
            return static_cast<int32_t>(payload_);
        case kReal: {
            const float real = std::bit_cast<float>(payload_);
            // A NaN fails both range comparisons below and would reach the cast, which is
            // undefined for it.
            if (std::isnan(real))
                return 0;
            // Casting a float outside the int32_t range is undefined, so the ends are handled
            // first. Both limits are powers of two and therefore exact as floats; 2147483647 is
            // not, which is why the upper test is written with 2147483648 and >=.
            if (real <= -2147483648.0f)
                return std::numeric_limits<int32_t>::min();
            if (real >= 2147483648.0f)
                return std::numeric_limits<int32_t>::max();
            return static_cast<int32_t>(real);
        }
        default:
            return (payload_ & 0xFF) != 0 ? 1 : 0;
    }
}

bool PostScriptValue::ToBool() const noexcept {
    switch (type_) {
        case kInteger:
            return payload_ != 0;
        case kReal:
            return std::bit_cast<float>(payload_) != 0.0f;
        default:
            return (payload_ & 0xFF) != 0;
    }
}

// Stricter than the "eq" operator: Integer(2) and Real(2.0) differ here. Reals are compared as
// numbers and not as bits, so 0.0 equals -0.0 and a NaN does not equal itself.
bool PostScriptValue::operator==(const PostScriptValue& other) const noexcept {
    if (type_ != other.type_)
        return false;
    if (type_ == kReal)
        return ToReal() == other.ToReal();
    if (type_ == kBoolean)
        return ToBool() == other.ToBool();
    return payload_ == other.payload_;
}

// The size is tested before anything is added, so a failed push leaves the stack as it was.
void PostScriptStack::Push(const PostScriptValue& value) {
    if (values_.size() >= kMaxDepth)
        throw std::runtime_error("PostScript function: stack overflow");
    values_.push_front(value);
}

PostScriptValue PostScriptStack::Pop() {
    if (values_.empty())
        throw std::runtime_error("PostScript function: stack underflow");
    const PostScriptValue value = values_.front();
    values_.pop_front();
    return value;
}

PostScriptValue PostScriptStack::Peek(int64_t depth) const {
    // The sign is tested first, because a negative depth cast to unsigned would become a huge
    // index. "index" and "copy" rely on this check for counts taken from the program.
    if (depth < 0 || static_cast<uint64_t>(depth) >= values_.size())
        throw std::runtime_error("PostScript function: stack index out of range");
    return values_[static_cast<size_t>(depth)];
}

std::unique_ptr<PostScriptItem> PostScriptItem::Operand(const PostScriptValue& value) {
    // Built with new because the constructor is private and std::make_unique could not call it.
    std::unique_ptr<PostScriptItem> item(new PostScriptItem(kOperand));
    item->value_ = value;
    return item;
}

std::unique_ptr<PostScriptItem> PostScriptItem::Operator(int32_t code) {
    std::unique_ptr<PostScriptItem> item(new PostScriptItem(kOperator));
    item->operator_ = code;
    return item;
}

std::unique_ptr<PostScriptItem> PostScriptItem::Procedure() {
    return std::unique_ptr<PostScriptItem>(new PostScriptItem(kProcedure));
}

std::unique_ptr<PostScriptItem> PostScriptItem::Parse(std::string_view text, size_t& position) {
    return Parse(text, position, 0);
}

std::unique_ptr<PostScriptItem> PostScriptItem::Parse(std::string_view text, size_t& position,
                                                      int32_t nesting) {
    // Works on a copy of the position and stores it back only on success, which keeps the caller's
    // position unchanged when null is returned.
    size_t at = position;
    SkipWhiteSpace(text, at);
    if (at >= text.size())
        return nullptr;
    const char c = text[at];
    std::unique_ptr<PostScriptItem> item;
    if (c == '{') {
        // The outermost procedure has nesting 0, so 100 levels are accepted and the next is
        // refused. Since parsing, running and freeing a tree all recurse, this also bounds the
        // machine stack they use.
        if (nesting >= kMaxNesting)
            return nullptr;
        ++at;
        item = Procedure();
        SkipWhiteSpace(text, at);
        while (at < text.size() && text[at] != '}') {
            // The inner call moves "at" past the item it has read, which is what brings this loop
            // forward.
            std::unique_ptr<PostScriptItem> inner = Parse(text, at, nesting + 1);
            if (inner == nullptr)
                return nullptr;  // Text that is no item: the procedure is none.
            item->Append(std::move(inner));
            SkipWhiteSpace(text, at);
        }
        if (at < text.size())
            ++at;  // The closing brace; at the end of the text the procedure just ends.
    } else if (IsDigit(c) || c == '-') {
        // Starts after the first character, which may be the minus. A point after the digits makes
        // the number a real even with nothing behind it: "1." is 1.0 and "-.5" is -0.5. There is
        // no exponent form, so "1e" reads 1 and then fails on "e".
        size_t end = SkipDigits(text, at + 1);
        if (end < text.size() && text[end] == '.') {
            end = SkipDigits(text, end + 1);
            item = Operand(PostScriptValue::Real(ParseReal(text.substr(at, end - at))));
        } else {
            item = Operand(ParseInteger(text.substr(at, end - at)));
        }
        at = end;
    } else if (c == '.') {
        const size_t end = SkipDigits(text, at + 1);
        item = Operand(PostScriptValue::Real(ParseReal(text.substr(at, end - at))));
        at = end;
    } else {
        // The first name in table order that the text begins with; no delimiter is needed
        // after it.
        const std::string_view rest = text.substr(at);
        const auto* name = std::find_if(
            PostScriptOperatorNames.begin(), PostScriptOperatorNames.end(),
            [rest](std::string_view candidate) { return rest.starts_with(candidate); });
        if (name == PostScriptOperatorNames.end())
            return nullptr;
        const auto code = static_cast<int32_t>(name - PostScriptOperatorNames.begin());
        // The two booleans become operands at parse time, so running the program just pushes them.
        if (code == CalculatorTrueCode || code == CalculatorFalseCode)
            item = Operand(PostScriptValue::Boolean(code == CalculatorTrueCode));
        else
            item = Operator(code);
        at += name->size();
    }
    position = at;
    return item;
}

// Runs only the items inside this one; called on an operand or an operator, which hold none, it
// does nothing and returns true.
bool PostScriptItem::Execute(PostScriptStack& stack) const {
    const size_t count = items_.size();
    for (size_t i = 0; i < count; ++i) {
        const PostScriptItem& item = *items_[i];
        switch (item.kind_) {
            case kOperand:
                stack.Push(item.value_);
                break;
            case kOperator:
                ExecutePostScriptOperator(item.operator_, stack);
                break;
            case kProcedure: {
                // A procedure's role depends on what follows it, so up to two items ahead are
                // looked at before it is run.
                const PostScriptItem* next = i + 1 < count ? items_[i + 1].get() : nullptr;
                const PostScriptItem* after = i + 2 < count ? items_[i + 2].get() : nullptr;
                if (next != nullptr && next->kind_ == kOperator && next->operator_ == kIf) {
                    // The condition is popped before the branch runs, so the branch sees the stack
                    // without it. Numbers count as conditions too, with zero as false.
                    if (stack.Pop().ToBool())
                        item.Execute(stack);
                    i += 1;
                } else if (next != nullptr && next->kind_ == kProcedure && after != nullptr &&
                           after->kind_ == kOperator && after->operator_ == kIfelse) {
                    if (stack.Pop().ToBool())
                        item.Execute(stack);
                    else
                        next->Execute(stack);
                    // Skips the second procedure and the "ifelse" in addition to the loop's own
                    // step; otherwise the second procedure would run as well.
                    i += 2;
                } else {
                    // Without "if" or "ifelse" behind it a procedure runs in place: "{ {4} 5 }"
                    // leaves 4 5.
                    item.Execute(stack);
                }
                break;
            }
        }
    }
    return true;
}

void ExecutePostScriptOperator(int32_t code, PostScriptStack& stack) {
    switch (code) {
        case kAbs:
            Unary(stack, [](double x) { return std::fabs(x); });
            break;
        case kAdd:
            Binary(stack, [](double a, double b) { return a + b; });
            break;
        case kAtan:
            Binary(stack, [](double num, double den) {
                double angle = std::atan2(num, den) * kDegreesPerRadian;
                // atan2 answers from -180 to 180 while the operator counts from 0 up to 360: "-1 0
                // atan" gives -90 and becomes 270. A tiny negative angle plus 360 can round to
                // exactly 360, which is then given as 0.
                if (angle < 0.0)
                    angle += 360.0;
                return angle >= 360.0 ? 0.0 : angle;
            });
            break;
        case kCeiling:
            Unary(stack, [](double x) { return std::ceil(x); });
            break;
        case kCos:
            Unary(stack, [](double x) { return std::cos(x / kDegreesPerRadian); });
            break;
        case kCvi:
            stack.Push(PostScriptValue::Integer(stack.Pop().ToInt()));
            break;
        case kCvr:
            stack.Push(PostScriptValue::Real(stack.Pop().ToReal()));
            break;
        case kDiv:
            // Floating-point division raises no error: "1 0 div" leaves infinity. Only idiv and
            // mod reject a zero divisor.
            Binary(stack, [](double a, double b) { return a / b; });
            break;
        case kExp:
            Binary(stack, [](double base, double exponent) { return std::pow(base, exponent); });
            break;
        case kFloor:
            Unary(stack, [](double x) { return std::floor(x); });
            break;
        case kIdiv: {
            const auto [a, b] = PopIntegers(stack);
            CheckDivision(a, b);
            // C++ division truncates toward zero, and the remainder of mod takes the sign of the
            // dividend: -7 and 2 give -3 and -1.
            stack.Push(PostScriptValue::Integer(a / b));
            break;
        }
        case kLn:
            Unary(stack, [](double x) { return std::log(x); });
            break;
        case kLog:
            Unary(stack, [](double x) { return std::log10(x); });
            break;
        case kMod: {
            const auto [a, b] = PopIntegers(stack);
            CheckDivision(a, b);
            stack.Push(PostScriptValue::Integer(a % b));
            break;
        }
        case kMul:
            Binary(stack, [](double a, double b) { return a * b; });
            break;
        case kNeg:
            Unary(stack, [](double x) { return -x; });
            break;
        case kRound:
            // Halves go up, not away from zero: 2.5 becomes 3 and -2.5 becomes -2. std::round
            // would give -3 for the latter.
            Unary(stack, [](double x) { return std::floor(x + 0.5); });
            break;
        case kSin:
            Unary(stack, [](double x) { return std::sin(x / kDegreesPerRadian); });
            break;
        case kSqrt:
            Unary(stack, [](double x) { return std::sqrt(x); });
            break;
        case kSub:
            Binary(stack, [](double a, double b) { return a - b; });
            break;
        case kTruncate:
            Unary(stack, [](double x) { return std::trunc(x); });
            break;
        case kAnd:
            Combine(
                stack, [](int32_t a, int32_t b) { return a & b; },
                [](bool a, bool b) { return a && b; });
            break;
        case kBitshift: {
            const auto [value, shift] = PopIntegers(stack);
            stack.Push(PostScriptValue::Integer(BitShift(value, shift)));
            break;
        }
        case kEq:
            CompareReals(stack, [](float a, float b) { return a == b; });
            break;
        case kGe:
            CompareReals(stack, [](float a, float b) { return a >= b; });
            break;
        case kGt:
            CompareReals(stack, [](float a, float b) { return a > b; });
            break;
        case kLe:
            CompareReals(stack, [](float a, float b) { return a <= b; });
            break;
        case kLt:
            CompareReals(stack, [](float a, float b) { return a < b; });
            break;
        case kNe:
            CompareReals(stack, [](float a, float b) { return a != b; });
            break;
        case kNot: {
            const PostScriptValue x = stack.Pop();
            if (x.GetType() == PostScriptValue::kInteger)
                stack.Push(PostScriptValue::Integer(~x.ToInt()));
            else
                stack.Push(PostScriptValue::Boolean(!x.ToBool()));
            break;
        }
        case kOr:
            Combine(
                stack, [](int32_t a, int32_t b) { return a | b; },
                [](bool a, bool b) { return a || b; });
            break;
        case kXor:
            Combine(
                stack, [](int32_t a, int32_t b) { return a ^ b; },
                [](bool a, bool b) { return a != b; });
            break;
        case kCopy: {
            const int32_t k = stack.Pop().ToInt();
            // The depth stays k - 1 because each push moves the next value to copy to that same
            // depth. With 1 2 3 and k = 2 it copies 2, then 3, leaving 1 2 3 2 3. A zero or
            // negative k copies nothing.
            for (int32_t i = 0; i < k; ++i)
                stack.Push(stack.Peek(k - 1));
            break;
        }
        case kDup:
            stack.Push(stack.Peek(0));
            break;
        case kExch: {
            const auto [a, b] = PopTwo(stack);
            stack.Push(b);
            stack.Push(a);
            break;
        }
        case kIndex: {
            // The count is popped first, so depths are measured without it: 0 copies the value
            // that was right below the count.
            const int32_t k = stack.Pop().ToInt();
            stack.Push(stack.Peek(k));
            break;
        }
        case kPop:
            stack.Pop();
            break;
        case kRoll:
            Roll(stack);
            break;
        default:  // "true", "false", "if" and "ifelse" on their own; unknown codes.
            break;
    }
}

}  // namespace Core
