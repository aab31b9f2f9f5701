#pragma once

#include <array>
#include <cstdint>
#include <string>

// The four taxes of an amount under the register's tax system, and what a department's tax type
// charges and prints.
namespace TillCalc {

inline constexpr int32_t kVatTaxSystem = 2;
inline constexpr int kTaxTypeCount = 15;

// Taxes 1 to 4 of a signed amount, each rounded to a whole minor unit, halves away from zero.
// Under VAT the taxes are included in the amount and every one divides by 10000 plus rate 1.
// Throws AmountRangeError for a tax no 32-bit field holds.
std::array<int32_t, 4> ComputeTaxAmounts(int32_t taxSystem, const std::array<int32_t, 4>& rates,
                                         int32_t amount);

// Tax 1 of an amount in integer arithmetic truncating toward zero (void and discount after a
// tax shift).
int32_t TruncatingTax1(int32_t taxSystem, int32_t rate1, int32_t amount);

// Whether the tax type charges tax `tax` (1 to 4); unknown types charge nothing.
bool ChargesTax(int32_t taxType, int tax);

// The type a tax shift turns a department's type into: untaxed items get tax 1, taxed ones none.
inline int32_t ShiftedTaxType(int32_t taxType) {
    return taxType == 0 ? 1 : 0;
}

struct TaxMark {
    std::string mark;
    std::string label;
};
// The middle and right columns of an item line of that tax type.
TaxMark TaxMarkOf(int32_t taxType);

// The type's text in the settings dialog's list ("notax", "tax1", ...); empty for none.
const char* TaxTypeText(int32_t taxType);

}  // namespace TillCalc
