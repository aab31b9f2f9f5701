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

// The number a cell's text shows, or nothing when the text is not exactly one number. Commas,
// points and spaces (also no-break ones) are read as a page shows them: a separator that comes
// back between groups of three digits groups them ("1,250", "12 000", "1.250.000"), and a
// single comma or point before the decimals is the decimal mark ("3,5", "149.50"); with two
// kinds, the last one marks the decimals ("1,250.75", "1.250,75"). A comma followed by exactly
// three digits groups; a point so followed marks decimals, as a program reads it. A sign may
// stand before the number (also U+2212) and spaces around it; anything else makes it a text.
std::optional<CellNumber> ReadCellNumber(std::u16string_view text);

}  // namespace Converter::ExcelConverter
