#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Converter::ExcelConverter {

// A cell's text read as the one number it shows, and how a worksheet shows it the same way.
struct CellNumber {
    // The value as a workbook writes numbers: an optional "-", digits, "." and the decimals,
    // then any exponent ("1250.75", "-3.5", "1.5e3").
    std::u16string value;
    // A number format that shows the decimals and the grouping of the text ("#,##0.00",
    // "0.0", "000" for leading zeros); empty when the general format already shows it so.
    std::u16string format;
};

// The mark before the decimals in the notation of a page's numbers.
enum class DecimalMark { kUnknown, kPoint, kComma };

// The number a cell's text shows, or nothing when the text is not exactly one number. Commas,
// points and spaces (also no-break ones) are read as a page shows them: a separator that comes
// back between groups of three digits groups them ("12 000", "1.250.000"), and a single comma
// or point before the decimals is the decimal mark ("3,5", "149.50"); with two kinds, the last
// one marks the decimals ("1,250.75", "1.250,75"). A single comma or point before exactly three
// digits ("1,250", "12,500", "1.250") reads either way: it marks the decimals when it is the
// notation's decimal mark, groups when it is the other, and makes no number when the notation
// is not known. A sign may stand before the number (also U+2212) and spaces around it; anything
// else makes it a text.
std::optional<CellNumber> ReadCellNumber(std::u16string_view text,
                                         DecimalMark notation = DecimalMark::kUnknown);

// The decimal mark the text shows, whatever the notation: the point of "149.50", "1,250.75"
// and "1,250,000", the comma of "3,75", "1.250,75" and "1.250.000"; unknown for a number that
// reads the same either way ("42", "12 000") or that reads either way ("1,250"), and for what
// is no number.
DecimalMark ShownDecimalMark(std::u16string_view text);

}  // namespace Converter::ExcelConverter
