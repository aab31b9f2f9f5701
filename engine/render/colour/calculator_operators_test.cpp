/*
 * Checks the operator name table together with the scan that depends on its order. Codes are
 * positions, so moving a name changes its code, and a short name placed before a longer one it
 * begins would hide it.
 */
#include "engine/render/colour/calculator_operators.h"

#include <gtest/gtest.h>

#include <string>

namespace Core {
namespace {

TEST(CalculatorOperators, CodesAreTheTablePositions) {
    EXPECT_EQ(CalculatorOperatorNames.size(), 42u);
    EXPECT_EQ(CalculatorOperatorNames[0], "abs");
    EXPECT_EQ(CalculatorOperatorNames[20], "truncate");
    EXPECT_EQ(CalculatorOperatorNames[21], "and");
    EXPECT_EQ(CalculatorOperatorNames[41], "roll");
    // The two constants are written by hand, so a name inserted ahead of them in the table would
    // make them point at the wrong entry.
    EXPECT_EQ(CalculatorOperatorNames[CalculatorTrueCode], "true");
    EXPECT_EQ(CalculatorOperatorNames[CalculatorFalseCode], "false");
}

// A first-match scan in code order must never let a name hide a longer one it prefixes.
TEST(CalculatorOperators, NoNameIsHiddenByAnEarlierPrefix) {
    for (size_t later = 0; later < CalculatorOperatorNames.size(); ++later) {
        for (size_t earlier = 0; earlier < later; ++earlier) {
            // "neg" at 15 comes before "ne" at 29 and passes; in the opposite order "neg" would
            // start with an earlier name and fail.
            EXPECT_FALSE(
                CalculatorOperatorNames[later].starts_with(CalculatorOperatorNames[earlier]))
                << CalculatorOperatorNames[earlier] << " hides " << CalculatorOperatorNames[later];
        }
        CalculatorOperatorMatch match = MatchCalculatorOperator(CalculatorOperatorNames[later]);
        EXPECT_EQ(match.code, static_cast<int32_t>(later));
        EXPECT_EQ(match.length, CalculatorOperatorNames[later].size());
    }
}

TEST(CalculatorOperators, MatchesAtTheStartOfText) {
    struct Case {
        const char* text;
        int32_t code;
        size_t length;
    };
    // "ln2" matches because what follows a name is ignored, and "IF" fails because case counts.
    for (const Case& c :
         {Case{"ifelse }", 34, 6}, Case{"if}", 35, 2}, Case{"neg 1", 15, 3}, Case{"ne", 29, 2},
          Case{"exch", 38, 4}, Case{"exp", 8, 3}, Case{"ln2", 11, 2}, Case{"", -1, 0},
          Case{"{", -1, 0}, Case{"IF", -1, 0}}) {
        CalculatorOperatorMatch match = MatchCalculatorOperator(c.text);
        EXPECT_EQ(match.code, c.code) << c.text;
        EXPECT_EQ(match.length, c.length) << c.text;
    }
}

}  // namespace
}  // namespace Core
