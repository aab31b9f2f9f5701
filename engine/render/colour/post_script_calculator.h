#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/colour/calculator_operators.h"

namespace Core {

// The 42 operator names of calculator programs; a name's position is its operator code. The
// table is a constant of its header alone: nothing of the reader is linked for it.
inline constexpr const auto& PostScriptOperatorNames = CalculatorOperatorNames;

// A value of a calculator program: a 32-bit integer, a real or a boolean.
class PostScriptValue {
public:
    enum Type : int32_t { kInteger = 0, kReal = 1, kBoolean = 2 };

    PostScriptValue() = default;
    static PostScriptValue Integer(int32_t value);
    static PostScriptValue Real(float value);
    static PostScriptValue Boolean(bool value);

    Type GetType() const noexcept { return type_; }
    // The integer as a float, the real, or 1 and 0 for true and false.
    float ToReal() const noexcept;
    // The integer, the real truncated toward zero (held inside 32 bits; a NaN gives 0), or 1
    // and 0.
    int32_t ToInt() const noexcept;
    // Not zero; a real not equal to 0 (a NaN counts as true); the boolean.
    bool ToBool() const noexcept;

    bool operator==(const PostScriptValue& other) const noexcept;

private:
    uint32_t payload_ = 0;
    Type type_ = kInteger;
};

// The operand stack: its top is the front. It holds at most kMaxDepth values, far more than
// any real program needs, so that programs that copy again and again stay small.
class PostScriptStack {
public:
    static constexpr size_t kMaxDepth = 1000;

    // std::runtime_error "PostScript function: stack overflow" when full.
    void Push(const PostScriptValue& value);
    // std::runtime_error "PostScript function: stack underflow" when empty.
    PostScriptValue Pop();
    // The value d places below the top (0 is the top); std::runtime_error
    // "PostScript function: stack index out of range" when the stack is not that deep.
    PostScriptValue Peek(int64_t depth) const;
    size_t GetSize() const noexcept { return values_.size(); }
    bool IsEmpty() const noexcept { return values_.empty(); }

private:
    std::deque<PostScriptValue> values_;
};

// One element of a parsed program: an operand, an operator or a procedure, which owns its
// items.
class PostScriptItem {
public:
    enum Kind : int32_t { kOperand = 0, kOperator = 1, kProcedure = 2 };

    // The most procedures inside one another; deeper texts are no program.
    static constexpr int32_t kMaxNesting = 100;

    static std::unique_ptr<PostScriptItem> Operand(const PostScriptValue& value);
    static std::unique_ptr<PostScriptItem> Operator(int32_t code);
    static std::unique_ptr<PostScriptItem> Procedure();

    Kind GetKind() const noexcept { return kind_; }
    const PostScriptValue& GetValue() const noexcept { return value_; }
    int32_t GetOperator() const noexcept { return operator_; }
    const std::vector<std::unique_ptr<PostScriptItem>>& GetItems() const noexcept { return items_; }
    void Append(std::unique_ptr<PostScriptItem> item) { items_.push_back(std::move(item)); }

    // Parses one item at the position, which moves past it: white space, then a procedure, a
    // number or an operator name. Nothing (and the position unchanged) when the text there is
    // none of these, or when procedures nest more deeply than kMaxNesting; a procedure that
    // holds such text is nothing too.
    static std::unique_ptr<PostScriptItem> Parse(std::string_view text, size_t& position);

    // Runs a procedure's items on the stack; true at its end. Errors are std::runtime_error
    // (stack errors, integer division by zero or overflow) and std::out_of_range (roll of a
    // negative count).
    bool Execute(PostScriptStack& stack) const;

private:
    explicit PostScriptItem(Kind kind) : kind_(kind) {}
    static std::unique_ptr<PostScriptItem> Parse(std::string_view text, size_t& position,
                                                 int32_t nesting);

    Kind kind_;
    PostScriptValue value_;
    int32_t operator_ = -1;
    std::vector<std::unique_ptr<PostScriptItem>> items_;
};

// Performs one operator on the stack; codes outside 0 to 41, "if", "ifelse", "true" and
// "false" do nothing.
void ExecutePostScriptOperator(int32_t code, PostScriptStack& stack);

}  // namespace Core
