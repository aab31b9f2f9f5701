/*
 * Pins the paper-size table, its conversions and the margin presets to fixed values. The table's
 * ids, selected names and sizes come first, then sizes and texts in each unit, and last the
 * lookups with their misses. The expected values include oddities that callers can meet, such as
 * names ending in a blank, rows of size zero and a name held by two rows.
 */
#include "engine/document/paper_sizes/paper_size.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Core {
namespace {

TEST(PaperSizes, TheTableHoldsIds0To117InOrderWithItsOddNames) {
    const auto& table = GetPaperSizeTable();
    // Fatal on failure, since the rows up to 117 are read by index below.
    ASSERT_EQ(table.size(), 118u);
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].id, static_cast<int32_t>(i));
    EXPECT_EQ(table[0].name, u"Letter");
    // The trailing blank belongs to the stored name, and a lookup without it finds nothing.
    EXPECT_EQ(table[20].name, u"Envelope #11 ");
    EXPECT_EQ(table[32].name, u"Envelope B4 ");
    EXPECT_EQ(table[15].name, u"10\" x 14\"");
    EXPECT_EQ(table[90].name, u"Japanese Envelope You #4");
    EXPECT_GT(table[90].width, table[90].height) << "stored landscape";
    EXPECT_EQ(table[117].name, u"PRC Envelope #10 Rotated");
    EXPECT_EQ(table[117].width, 458.0f);
    EXPECT_EQ(table[117].height, 324.0f);
}

TEST(PaperSizes, SizesAndTextsInEachUnit) {
    // Points differ between size and text: A4 is 595 wide as a size but 595.27 in the text. Paper
    // 18 is 3.875 inches wide, a half that rounds up to 3.88. Rows 47 and 48 exist with size zero,
    // so they still have a text, while an unknown id or unit gives an empty one.
    const struct {
        int32_t id;
        int32_t unit;
        Math::Size size;
        std::u16string text;
    } cases[] = {
        {0, kPaperPoints, {612, 792}, u"612 x 791.99 pt"},
        {0, kPaperInches, {8.5f, 11}, u"8.5\" x 11\""},
        {0, kPaperMillimetres, {215.9f, 279.4f}, u"215.9 x 279.4 mm"},
        {8, kPaperPoints, {595, 842}, u"595.27 x 841.88 pt"},
        {8, kPaperInches, {8.27f, 11.69f}, u"8.27\" x 11.69\""},
        {8, kPaperMillimetres, {210, 297}, u"210 x 297 mm"},
        {18, kPaperMillimetres, {98.425f, 225.425f}, u"98.425 x 225.425 mm"},
        {18, kPaperInches, {3.88f, 8.88f}, u"3.88\" x 8.88\""},
        {117, kPaperPoints, {1298, 918}, u"1298.26 x 918.42 pt"},
        {47, kPaperPoints, {0, 0}, u"0 x 0 pt"},
        {48, kPaperMillimetres, {0, 0}, u"0 x 0 mm"},
        {118, kPaperPoints, {0, 0}, u""},
        {-1, kPaperInches, {0, 0}, u""},
        {0, 3, {0, 0}, u""},
        {0, -1, {0, 0}, u""},
    };
    for (const auto& c : cases) {
        const Math::Size size = GetPaperSize(c.id, c.unit);
        // Compares within a few units in the last place, as the sizes are floats; the texts must
        // match exactly.
        EXPECT_FLOAT_EQ(size.width, c.size.width) << c.id << " unit " << c.unit;
        EXPECT_FLOAT_EQ(size.height, c.size.height) << c.id << " unit " << c.unit;
        EXPECT_EQ(GetPaperSizeText(c.id, c.unit), c.text) << c.id << " unit " << c.unit;
    }
}

TEST(PaperSizes, LookupsByIdAndNameGiveCopiesOrARowOfNoId) {
    EXPECT_EQ(FindPaperById(8).name, u"A4");
    EXPECT_EQ(FindPaperByName(u"A4").id, 8);
    // Two rows have this name, and the scan from the front stops at the lower id.
    EXPECT_EQ(FindPaperByName(u"Not use").id, 47) << "the first of two";
    EXPECT_EQ(FindPaperByName(u"Envelope #11 ").id, 20);
    // Ids just outside the table on both sides, then names that miss by letter case, by an added
    // blank or by a missing one.
    for (const PaperSize& none :
         {FindPaperById(118), FindPaperById(-1), FindPaperByName(u"a4"), FindPaperByName(u"A4 "),
          FindPaperByName(u"Envelope #11"), FindPaperByName(u"")}) {
        EXPECT_EQ(none.id, -1);
        EXPECT_EQ(none.width, 0.0f);
        EXPECT_EQ(none.height, 0.0f);
        EXPECT_TRUE(none.name.empty());
        // The id of a row not found gives nothing further on.
        EXPECT_EQ(GetPaperSizeText(none.id, kPaperPoints), u"");
    }
    std::set<std::u16string> names;
    for (const PaperSize& paper : GetPaperSizeTable())
        names.insert(paper.name);
    // 118 rows give 117 different names, so exactly one name occurs twice.
    EXPECT_EQ(names.size(), 117u) << "only the placeholders share a name";
}

TEST(PaperSizes, MarginPresetsByCommand) {
    // Commands 2606 and 2611 lie just outside the presets on either side and must give the
    // all-zero preset.
    const struct {
        int32_t command;
        int32_t index;
        std::array<float, 4> margins;
    } cases[] = {
        {2607, 0, {1.18f, 0.79f, 0.59f, 0.79f}},
        {2608, 1, {0.5f, 0.5f, 0.5f, 0.5f}},
        {2609, 2, {0.75f, 1.0f, 0.75f, 1.0f}},
        {2610, 3, {2.0f, 1.0f, 2.0f, 1.0f}},
        {2606, 0, {0, 0, 0, 0}},
        {2611, 0, {0, 0, 0, 0}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const MarginPreset preset = FindMarginPreset(c.command);
        const bool found = c.command >= 2607 && c.command <= 2610;
        // The index alone cannot show a miss, because 2607 has index 0 too; the command id can.
        EXPECT_EQ(preset.commandId, found ? c.command : 0) << c.command;
        EXPECT_EQ(preset.index, c.index) << c.command;
        EXPECT_EQ(preset.margins, c.margins) << c.command;
    }
}

}  // namespace
}  // namespace Core
