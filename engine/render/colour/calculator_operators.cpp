/*
 * Finds the operator at the start of a text with a linear scan of the name table, whose order
 * makes the first hit the longest.
 */
#include "engine/render/colour/calculator_operators.h"

namespace Core {

CalculatorOperatorMatch MatchCalculatorOperator(std::string_view text) noexcept {
    for (size_t code = 0; code < CalculatorOperatorNames.size(); ++code) {
        if (text.starts_with(CalculatorOperatorNames[code])) {
            return {static_cast<int32_t>(code), CalculatorOperatorNames[code].size()};
        }
    }
    return {-1, 0};
}

}  // namespace Core
