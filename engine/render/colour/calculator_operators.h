#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Core {

// The operator names of PostScript calculator functions. A name's position is its operator
// code. Every name stands before the shorter names that are its prefixes ("neg" before "ne",
// "ifelse" before "if"), so a first-match scan in code order finds the longest operator.
inline constexpr std::array<std::string_view, 42> CalculatorOperatorNames = {
    "abs",   "add",  "atan",     "ceiling", "cos",      "cvi",  "cvr",   "div",    "exp",
    "floor", "idiv", "ln",       "log",     "mod",      "mul",  "neg",   "round",  "sin",
    "sqrt",  "sub",  "truncate", "and",     "bitshift", "eq",   "false", "ge",     "gt",
    "le",    "lt",   "ne",       "not",     "or",       "true", "xor",   "ifelse", "if",
    "copy",  "dup",  "exch",     "index",   "pop",      "roll"};

// Codes of the two names that stand for boolean constants rather than operators.
inline constexpr int32_t CalculatorFalseCode = 24;
inline constexpr int32_t CalculatorTrueCode = 32;

struct CalculatorOperatorMatch {
    int32_t code;   // -1 when no name matches
    size_t length;  // bytes the name covers
};

// Tries the names in code order against the start of text; the first name that the text
// begins with wins. Nothing after the name is examined.
CalculatorOperatorMatch MatchCalculatorOperator(std::string_view text) noexcept;

}  // namespace Core
