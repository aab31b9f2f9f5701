// Taxes of the three tax systems against the worked examples, and the marks of every type.
#include "calculator/engine/taxes.h"

#include <gtest/gtest.h>

#include "calculator/engine/settings_file.h"

namespace TillCalc {
namespace {

TEST(ComputeTaxAmounts, RoundsHalvesAwayFromZero) {
    struct Case {
        int32_t system;
        std::array<int32_t, 4> rates;
        int32_t amount;
        std::array<int32_t, 4> taxes;
    } cases[] = {
        // 7.25 % of 10.00 added on top: 72.5 becomes 73, and -72.5 becomes -73.
        {0, {725, 0, 0, 0}, 1000, {73, 0, 0, 0}},
        {1, {725, 0, 0, 0}, -1000, {-73, 0, 0, 0}},
        // Included: 1000 * 725 / 10725 = 67.6.
        {2, {725, 0, 0, 0}, 1000, {68, 0, 0, 0}},
        // Included taxes all divide by 10000 plus rate 1: 1100 * 1000 / 10700 = 102.8.
        {2, {700, 1000, 0, 0}, 1100, {72, 103, 0, 0}},
        // 5 % of 3.00 and 2.00.
        {0, {500, 0, 0, 0}, 300, {15, 0, 0, 0}},
        {0, {500, 250, 100000, 1}, 200, {10, 5, 2000, 0}},
        // 0.5 minor units round away from zero, both signs.
        {0, {50, 0, 0, 0}, 100, {1, 0, 0, 0}},
        {0, {50, 0, 0, 0}, -100, {-1, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeTaxAmounts(c.system, c.rates, c.amount), c.taxes) << c.amount;
}

TEST(ComputeTaxAmounts, ATaxNoFieldHoldsIsRefused) {
    // A rate past the dialog's limit, as a damaged file may hold it.
    EXPECT_THROW(ComputeTaxAmounts(0, {2000000, 0, 0, 0}, 99999999), AmountRangeError);
    EXPECT_EQ(ComputeTaxAmounts(0, {100000, 0, 0, 0}, 99999999)[0], 999999990);
    // A damaged file's rate 1 of -10000 would divide by zero.
    EXPECT_THROW(ComputeTaxAmounts(2, {-10000, 0, 0, 0}, 100), AmountRangeError);
}

TEST(TruncatingTax1, TruncatesTowardZero) {
    EXPECT_EQ(TruncatingTax1(0, 725, -1000), -72);
    EXPECT_EQ(TruncatingTax1(0, 725, 1000), 72);
    EXPECT_EQ(TruncatingTax1(2, 725, -1000), -67);
}

TEST(TaxTypes, ChargedTaxesAndMarks) {
    struct Case {
        int32_t type;
        const char* charged;  // Digits of the taxes charged.
        const char* mark;
        const char* label;
        const char* text;
    } cases[] = {
        {-1, "", "", ".", ""},
        {0, "", "", ".", "notax"},
        {1, "1", "1", "TX.", "tax1"},
        {4, "4", "4", "TX.", "tax4"},
        {5, "12", "", "TX.", "tax1 and tax2"},
        {7, "14", "", "TX.", "tax1 and tax4"},
        {8, "23", "", "TX.", "tax2 ang tax3"},
        {10, "34", "", "TX.", "tax3 and tax4"},
        {13, "234", "", "TX.", "tax2, tax3 and tax4"},
        {14, "1234", "", "TX.", "tax1, tax2, tax3 and tax4"},
        {15, "", "", ".", ""},
    };
    for (const Case& c : cases) {
        std::string charged;
        for (int tax = 1; tax <= 4; ++tax) {
            if (ChargesTax(c.type, tax))
                charged += std::to_string(tax);
        }
        EXPECT_EQ(charged, c.charged) << c.type;
        EXPECT_EQ(TaxMarkOf(c.type).mark, c.mark) << c.type;
        EXPECT_EQ(TaxMarkOf(c.type).label, c.label) << c.type;
        EXPECT_STREQ(TaxTypeText(c.type), c.text);
    }
    // No type charges taxes 1, 3 and 4 together.
    for (int type = 0; type < kTaxTypeCount; ++type)
        EXPECT_FALSE(ChargesTax(type, 1) && ChargesTax(type, 3) && ChargesTax(type, 4) &&
                     !ChargesTax(type, 2));
    EXPECT_EQ(ShiftedTaxType(0), 1);
    EXPECT_EQ(ShiftedTaxType(5), 0);
}

}  // namespace
}  // namespace TillCalc
