/*
 * Checks with tables of texts how a cell's text becomes a workbook number with its format, and
 * which decimal mark a text reveals. The first table and the rejected texts are read without a
 * notation, while the second table passes one per row, so the same "12,500" comes out as two
 * different numbers or as none. Values and formats are narrowed to plain strings, to compare them
 * with ordinary literals and to print them on a failure.
 */
#include "convert/excel/cell_number.h"

#include <gtest/gtest.h>

#include <string>

namespace Converter::ExcelConverter {
namespace {

// Cuts each UTF-16 unit down to one char. Values and formats are ASCII and survive this; a
// no-break space or U+2212 in an input is garbled, which touches only the failure messages.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

TEST(CellNumberTest, SeparatorsGroupOrMarkTheDecimalsAsThePageShowsThem) {
    struct Case {
        std::u16string text;
        const char* value;
        const char* format;
    };
    const Case cases[] = {
        // Groups of thousands.
        {u"1,250,000", "1250000", "#,##0"},
        {u"1.250.000", "1250000", "#,##0"},
        {u"1 234", "1234", "#,##0"},
        {u"12\u00A0000", "12000", "#,##0"},
        {u"1\u202F000\u202F000", "1000000", "#,##0"},
        // A decimal mark, the decimals kept as shown.
        {u"3,5", "3.5", "0.0"},
        {u"149.50", "149.50", "0.00"},
        {u"0,250", "0.250", "0.000"},
        {u"12,5", "12.5", "0.0"},
        {u"1,2500", "1.2500", "0.0000"},
        {u".5", "0.5", "0.0"},
        {u"5.", "5", ""},
        // Both: the last marks the decimals.
        {u"1,250.75", "1250.75", "#,##0.00"},
        {u"1.250,75", "1250.75", "#,##0.00"},
        {u"1 250,75", "1250.75", "#,##0.00"},
        {u"12,345,678.9", "12345678.9", "#,##0.0"},
        // Signs, spaces around, exponents and leading zeros.
        {u"-3.5", "-3.5", "0.0"},
        {u"\u22121,480.5", "-1480.5", "#,##0.0"},
        {u"+7", "7", ""},
        {u" 7", "7", ""},
        {u"7 ", "7", ""},
        {u"-3.5e2", "-3.5e2", ""},
        {u"1E-3", "1E-3", ""},
        {u"007", "7", "000"},
        {u"0", "0", ""},
        {u"0.5", "0.5", "0.0"},
        {u"42", "42", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        const std::optional<CellNumber> number = ReadCellNumber(c.text);
        // Stops the whole test at the first text that is not read, since the checks below
        // dereference the optional.
        ASSERT_TRUE(number.has_value());
        EXPECT_EQ(Narrow(number->value), c.value);
        EXPECT_EQ(Narrow(number->format), c.format);
    }
}

// A single comma or point before three digits reads as the notation of the page reads it.
TEST(CellNumberTest, ASeparatorBeforeThreeDigitsReadsAsTheNotationReadsIt) {
    struct Case {
        std::u16string text;
        DecimalMark notation;
        const char* value;  // nullptr: no number
        const char* format;
    };
    // For "12,500" the comma notation finds its own mark, so the runs 12 and 500 give "12.500";
    // the point notation finds no decimal mark and joins both runs to "12500".
    const Case cases[] = {
        {u"12,500", DecimalMark::kComma, "12.500", "0.000"},
        {u"12,500", DecimalMark::kPoint, "12500", "#,##0"},
        {u"12,500", DecimalMark::kUnknown, nullptr, ""},
        {u"1.250", DecimalMark::kComma, "1250", "#,##0"},
        {u"1.250", DecimalMark::kPoint, "1.250", "0.000"},
        {u"1.250", DecimalMark::kUnknown, nullptr, ""},
        {u"-2,500", DecimalMark::kComma, "-2.500", "0.000"},
        {u"\u22121,480", DecimalMark::kPoint, "-1480", "#,##0"},
        // What reads one way only reads so whatever the notation.
        {u"3,75", DecimalMark::kPoint, "3.75", "0.00"},
        {u"1.250,75", DecimalMark::kPoint, "1250.75", "#,##0.00"},
        {u"1,250,000", DecimalMark::kComma, "1250000", "#,##0"},
        {u"0,250", DecimalMark::kUnknown, "0.250", "0.000"},
        {u"12 000", DecimalMark::kComma, "12000", "#,##0"},
        // Before an exponent a point marks the decimals, as programs write numbers.
        {u"1.250e3", DecimalMark::kUnknown, "1.250e3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text) + " " + std::to_string(static_cast<int>(c.notation)));
        const std::optional<CellNumber> number = ReadCellNumber(c.text, c.notation);
        // Rows without a number must pass this check first; the loop then skips them, so the null
        // value is never compared as a string.
        ASSERT_EQ(number.has_value(), c.value != nullptr);
        if (!number)
            continue;
        EXPECT_EQ(Narrow(number->value), c.value);
        EXPECT_EQ(Narrow(number->format), c.format);
    }
}

TEST(CellNumberTest, TheDecimalMarkATextShows) {
    // ShownDecimalMark reads with the point as notation and afterwards discards what reads either
    // way, so "12,500" is unknown although the read succeeds. In "1.250.000" the point stands
    // twice and therefore groups, which leaves the comma as the mark.
    const struct {
        std::u16string text;
        DecimalMark shown;
    } cases[] = {
        {u"3,75", DecimalMark::kComma},      {u"1.250,75", DecimalMark::kComma},
        {u"1.250.000", DecimalMark::kComma}, {u"0,250", DecimalMark::kComma},
        {u"1 250,75", DecimalMark::kComma},  {u"149.50", DecimalMark::kPoint},
        {u"1,250.75", DecimalMark::kPoint},  {u"1,250,000", DecimalMark::kPoint},
        {u".5", DecimalMark::kPoint},        {u"12,500", DecimalMark::kUnknown},
        {u"1.250", DecimalMark::kUnknown},   {u"42", DecimalMark::kUnknown},
        {u"12 000", DecimalMark::kUnknown},  {u"1.5e3", DecimalMark::kUnknown},
        {u"12 kg", DecimalMark::kUnknown},   {u"", DecimalMark::kUnknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownDecimalMark(c.text), c.shown) << Narrow(c.text);
}

TEST(CellNumberTest, TextsThatAreNotExactlyOneNumberStayTexts) {
    // The texts fail at different steps: "12%" on a foreign character, "1,250 000.5" on three
    // kinds of separator, "1.5,25" on a group of one digit, "5," because only a point may end a
    // number, and "1e999" because it exceeds a double.
    const std::u16string texts[] = {
        u"",          u"-",           u"abc",    u"12 kg",       u"1.2.3",  u"1,2,3",
        u"12 34",     u"1,250.000,5", u"1.5,25", u"1,250 000.5", u"1  000", u"5,",
        u"1,,5",      u"1e",          u"e5",     u"1e999",       u"12%",    u"$5",
        u"0,250,000", u"1,25,000",    u"--5",    u"1-2",         u"3,5 4",  u"1\t000",
    };
    for (const std::u16string& text : texts)
        EXPECT_FALSE(ReadCellNumber(text).has_value()) << Narrow(text);
}

}  // namespace
}  // namespace Converter::ExcelConverter
