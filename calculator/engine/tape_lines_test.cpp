// The tape's text helpers against the examples worked by hand.
#include "calculator/engine/tape_lines.h"

#include <gtest/gtest.h>

namespace TillCalc {
namespace {

// -52 checks that the sign and the leading zero survive when the amount is below one major unit; 7
// places falls back to two.
TEST(FormatAmount, DecimalPlacesOfTheSettings) {
    struct Case {
        int32_t value;
        int32_t places;
        const char* text;
    } cases[] = {
        {-52, 0, "-52"},    {-52, 2, "-0.52"},          {-52, 3, "-0.052"}, {-52, 1, "-5.2"},
        {1250, 2, "12.50"}, {1250, 7, "12.50"},         {0, 2, "0.00"},     {1475, 2, "14.75"},
        {525, 2, "5.25"},   {99999999, 2, "999999.99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatAmount(c.value, c.places), c.text) << c.value << " " << c.places;
}

// The lowest int32_t is written as a difference because 2147483648 itself doesn't fit in an int.
// It is the value whose magnitude needs 64 bits.
TEST(FormatCount, AtLeastThreeDigitsWithTheSignBefore) {
    struct Case {
        int32_t count;
        const char* text;
    } cases[] = {{7, "007"},   {42, "042"},    {1234, "1234"},
                 {-5, "-005"}, {-42, "-042"},  {0, "000"},
                 {100, "100"}, {-100, "-100"}, {-2147483647 - 1, "-2147483648"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatCount(c.count), c.text);
}

TEST(PadToWidth, OneSpacePerFourPixelsShortRoundedUp) {
    struct Case {
        int advance;
        const char* text;
        int width;
        std::string padded;
    } cases[] = {
        {4, "3.00", 68, std::string(13, ' ') + "3.00"},  // 52 px short: 13 spaces.
        {5, "ab", 20, std::string(3, ' ') + "ab"},       // 10 px short: 2.5, rounded up to 3.
        {3, "x", 16, std::string(4, ' ') + "x"},         // 13 px short: 3.25 up to 4.
        {4, "", 16, std::string(4, ' ')},
        {4, "LONGLABEL", 20, "LONGLABEL"},  // Wider than its column: not cut.
        {4, "12345", 20, "12345"},          // Exactly the width.
    };
    for (const Case& c : cases) {
        // Built per case, since the advance decides how many pixels are missing.
        FixedAdvanceMeasurer measurer(c.advance);
        EXPECT_EQ(PadToWidth(c.text, c.width, measurer), c.padded) << c.text;
    }
}

// At 4 pixels per character a padding space is exactly one character wide, so the columns of 68,
// 16 and 20 pixels become 17, 4 and 5 characters. "6.00" therefore gets 13 spaces, "2" three and
// "TX." two.
TEST(TapeLines, ItemLinePrefixes) {
    FixedAdvanceMeasurer measurer(4);
    TapeLines lines(measurer, 2);
    std::string amount = std::string(13, ' ') + "6.00" + "   2" + "  TX.";
    EXPECT_EQ(lines.AmountLine(600, "2", "TX."), amount);
    EXPECT_EQ(lines.ItemLine(3, 0, 600, "2", "TX."), "3    " + amount);
    // With a PLU the department 3 no longer appears in the line.
    EXPECT_EQ(lines.ItemLine(3, 7, 600, "2", "TX."), "07" + amount);
    EXPECT_EQ(lines.ItemLine(3, 12, 600, "2", "TX."), "12" + amount);
    // An empty middle column still takes its four spaces, which keeps the label in place.
    EXPECT_EQ(lines.ComposeLine("3", "", "X."), std::string(16, ' ') + "3" + "    " + "   X.");
    // A long label makes the line longer instead of being cut.
    EXPECT_EQ(lines.ComposeLine("1", "#/", "REFERENCE"),
              std::string(16, ' ') + "1" + "  #/" + "REFERENCE");
}

}  // namespace
}  // namespace TillCalc
