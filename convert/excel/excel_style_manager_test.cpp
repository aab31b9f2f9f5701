/*
 * Checks how StyleManager names styles and when cells share one, and what CellStyle takes from a
 * cell's text. The helpers build a cell that varies in its left border and a text object with a
 * single run. The tests read the names back in the order of the calls, so moving a GetStyleName
 * call changes the names expected after it.
 */
#include "convert/excel/excel_style_manager.h"

#include <gtest/gtest.h>

#include <memory>

namespace Converter::ExcelConverter {
namespace {

// Sets the left border alone, so two cells made here differ in nothing but its width and presence.
std::shared_ptr<CellRecord> Cell(float leftWidth, bool leftPresent = true) {
    auto cell = std::make_shared<CellRecord>();
    cell->borders[0] = {0x000000, leftWidth, leftPresent};
    return cell;
}

// With number set, the text is marked but no value is stored, which makes CellStyle work out the
// format from shown.
std::shared_ptr<TextObject> Text(float angle, int32_t indent, bool number = false,
                                 const std::u16string& shown = u"12") {
    auto text = std::make_shared<TextObject>(Math::Rectangle(0, 0, 1, 1), angle);
    text->indent = indent;
    text->textLines.push_back(
        TextLine{{Preprocessing::TextRun(shown, u"Arial", 10, 0xFF112233u, false, false)}, 0.4f});
    if (number)
        text->SetNumber();
    return text;
}

TEST(ExcelStyleManagerTest, StylesAreNamedInTheOrderTheyAreFirstMet) {
    StyleManager styles;
    auto first = Cell(0.1f);
    EXPECT_EQ(styles.GetStyleName(*first), u"s0");
    EXPECT_EQ(styles.GetStyleName(*Cell(0.1f)), u"s0") << "equal borders share a name";
    // Only an absent border's width differs: still another style.
    auto absentA = Cell(0.1f, false);
    // The width of an absent border is never drawn, yet 0.1 and 0.3 are unequal, so these two
    // cells get s1 and s2.
    auto absentB = Cell(0.3f, false);
    EXPECT_EQ(styles.GetStyleName(*absentA), u"s1");
    EXPECT_EQ(styles.GetStyleName(*absentB), u"s2");
    // Absent fills of other colours are the same fill.
    auto fillA = Cell(0.1f);
    // With hasFill still false the new colour does not count and the cell remains s0; setting the
    // flag makes it the fourth style, s3.
    fillA->fillColour = 0x123456;
    EXPECT_EQ(styles.GetStyleName(*fillA), u"s0");
    fillA->hasFill = true;
    EXPECT_EQ(styles.GetStyleName(*fillA), u"s3");
    EXPECT_EQ(styles.GetStyleCount(), 4);
    EXPECT_EQ(styles.GetStyles().size(), 4u);
    // The number in a name is the style's index in the list.
    EXPECT_EQ(styles.GetStyles()[3].styleName, u"s3");
}

// Styles that compare equal share one name whatever the bits of their widths: 0 and -0 are
// equal numbers.
TEST(ExcelStyleManagerTest, EqualWidthsOfEitherSignOfZeroShareAName) {
    struct Case {
        const char* name;
        float first;
        float second;
        bool present;
    };
    const Case cases[] = {
        {"a line of width 0 then -0", 0.0f, -0.0f, true},
        {"a line of width -0 then 0", -0.0f, 0.0f, true},
        {"no line, width 0 then -0", 0.0f, -0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case, so that names start at s0 again.
        StyleManager styles;
        EXPECT_EQ(styles.GetStyleName(*Cell(c.first, c.present)), u"s0");
        // The two zeros compare equal but differ in their sign bit. A hash taken from the raw bits
        // could miss the first style and name this one s1.
        EXPECT_EQ(styles.GetStyleName(*Cell(c.second, c.present)), u"s0");
        EXPECT_EQ(styles.GetStyleCount(), 1);
    }
}

TEST(ExcelStyleManagerTest, NumberCellsNeverShareAStyle) {
    StyleManager styles;
    auto a = Cell(0.1f);
    a->textObjects.push_back(Text(0, 0, true));
    auto b = Cell(0.1f);
    b->textObjects.push_back(Text(0, 0, true, u"1,250.50"));
    // Each cell brings its own NumberStyle object, so the names would differ even if both cells
    // showed 12.
    EXPECT_EQ(styles.GetStyleName(*a), u"s0");
    EXPECT_EQ(styles.GetStyleName(*b), u"s1");
    ASSERT_EQ(styles.GetStyles().size(), 2u);
    const NumberStyle& font = *styles.GetStyles()[0].numberStyle;
    EXPECT_EQ(font.fontName, u"Arial");
    EXPECT_EQ(font.colour, 0x112233u) << "without its alpha";
    EXPECT_EQ(font.fontSize, 10.0f);
    EXPECT_EQ(styles.GetStyles()[0].indent, 0);
    // Each shows its number as the page did: 12 in the general format, the other grouped with
    // two decimals.
    EXPECT_EQ(font.numberFormat, u"");
    EXPECT_EQ(styles.GetStyles()[1].numberStyle->numberFormat, u"#,##0.00");
}

TEST(ExcelStyleManagerTest, RotationIsTheAngleTruncatedAndOnlyUprightTextKeepsItsIndent) {
    struct Case {
        float angle;
        int32_t indent;
        int32_t rotation;
        int32_t kept;
    };
    // At -0.5 the angle truncates to 0, so the text counts as upright and its indent of 4 stays;
    // at 89.9 the rotation is 89 and the indent of 2 is lost.
    const Case cases[] = {
        {90, 3, 90, 0}, {89.9f, 2, 89, 0}, {-45.7f, 1, -45, 0}, {-0.5f, 4, 0, 4}, {0, 5, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        auto cell = Cell(0.1f);
        cell->textObjects.push_back(Text(c.angle, c.indent));
        const CellStyle style(*cell);
        EXPECT_EQ(style.rotation, c.rotation);
        EXPECT_EQ(style.indent, c.kept);
        EXPECT_EQ(style.numberStyle, nullptr);
    }
    // A cell with a border but no text object leaves the constructor early, so the defaults
    // remain.
    const CellStyle plain(*Cell(0.1f));
    EXPECT_EQ(plain.verticalAlignment, TextObject::kTop);
    EXPECT_EQ(plain.horizontalAlignment, TextObject::kLeft);
    EXPECT_EQ(plain.indent, 0);
    EXPECT_EQ(plain.rotation, 0);
}

}  // namespace
}  // namespace Converter::ExcelConverter
