/*
 * Computes the taxes on an amount and translates a tax type into the taxes it charges, its mark on
 * the tape and its description. The type is an index shared by both tables, so their entries must
 * stay in the same order. Rates count in ten-thousandths: 725 is 7.25%.
 */
#include "calculator/engine/taxes.h"

#include <cmath>

#include "calculator/engine/settings_file.h"

namespace TillCalc {
namespace {

// Taxes charged per type, one bit per tax (bit 0 is tax 1).
constexpr uint8_t kCharged[kTaxTypeCount] = {
    0b0000, 0b0001, 0b0010, 0b0100, 0b1000, 0b0011, 0b0101, 0b1001,
    0b0110, 0b1010, 0b1100, 0b0111, 0b1011, 0b1110, 0b1111,
};

constexpr const char* kTypeTexts[kTaxTypeCount] = {
    "notax",
    "tax1",
    "tax2",
    "tax3",
    "tax4",
    "tax1 and tax2",
    "tax1 and tax3",
    "tax1 and tax4",
    "tax2 ang tax3",
    "tax2 and tax4",
    "tax3 and tax4",
    "tax1, tax2 and tax3",
    "tax1, tax2 and tax4",
    "tax2, tax3 and tax4",
    "tax1, tax2, tax3 and tax4",
};

}  // namespace

std::array<int32_t, 4> ComputeTaxAmounts(int32_t taxSystem, const std::array<int32_t, 4>& rates,
                                         int32_t amount) {
    std::array<int32_t, 4> taxes{};
    for (int i = 0; i < 4; ++i) {
        // VAT is taken out of an amount that already contains it, with the first rate in the
        // divisor for all four: 1100 at 1000 gives 1100 * 1000 / 11000 = 100. A zero divisor gives
        // a non-finite value, which CheckedAmount rejects.
        double exact = taxSystem == kVatTaxSystem
                           ? double(amount) * rates[i] / (double(rates[0]) + 10000.0)
                           : double(rates[i]) * amount * 0.0001;
        // std::round takes halves away from zero: 72.5 becomes 73.
        taxes[i] = CheckedAmount(std::round(exact));
    }
    return taxes;
}

// Integer division drops the fraction: 1000 at 725 gives 72, where ComputeTaxAmounts gives 73.
int32_t TruncatingTax1(int32_t taxSystem, int32_t rate1, int32_t amount) {
    int64_t divisor = taxSystem == kVatTaxSystem ? int64_t{rate1} + 10000 : 10000;
    if (divisor == 0)
        throw AmountRangeError{};
    return CheckedAmount(int64_t{rate1} * amount / divisor);
}

bool ChargesTax(int32_t taxType, int tax) {
    if (taxType < 0 || taxType >= kTaxTypeCount || tax < 1 || tax > 4)
        return false;
    // Type 6 is 0b0101, so taxes 1 and 3 are charged and 2 is not.
    return (kCharged[taxType] >> (tax - 1)) & 1;
}

TaxMark TaxMarkOf(int32_t taxType) {
    if (taxType >= 1 && taxType <= 4)
        return {std::to_string(taxType), "TX."};
    if (taxType >= 5 && taxType <= 14)
        return {"", "TX."};
    return {"", "."};
}

const char* TaxTypeText(int32_t taxType) {
    if (taxType < 0 || taxType >= kTaxTypeCount)
        return "";
    return kTypeTexts[taxType];
}

}  // namespace TillCalc
