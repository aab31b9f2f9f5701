// The swatches of the font colour gallery: the colour helpers, the theme grid and the standard
// colours, against values computed by hand.
#include "app/ribbon/bar/gallery_item_font_color.h"

#include <gtest/gtest.h>

namespace {

// Packs the channels apart from the tested file's own helper, which is local to that file, so
// exchanged channels there would show up as a mismatch here.
uint32_t Ref(int r, int g, int b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b) << 16;
}

// The cast to a reference throws std::bad_cast if the item is of another type, so a wrong item
// fails the test instead of being read as a swatch.
const CGallery_Item_Font_Color& Swatch(const GalleryItems& items, size_t index) {
    return dynamic_cast<const CGallery_Item_Font_Color&>(*items.At(index));
}

TEST(FontColorHelpers, TintAndShadeTruncate) {
    struct Case {
        uint32_t got;
        uint32_t expected;
    };
    // The tint of (31, 73, 125) at 20 percent is worked out as 210.2, 218.6 and 229; the middle
    // channel tells truncation, 218, from rounding, 219. The last case checks that 100 percent
    // changes nothing.
    const Case cases[] = {
        {TintColor(0, 60), Ref(102, 102, 102)},                    // 255 - 0.6 x 255 = 102
        {ShadeColor(Ref(255, 255, 255), 90), Ref(229, 229, 229)},  // 229.5 truncated
        {TintColor(0, 50), Ref(127, 127, 127)},                    // 127.5 truncated
        {ShadeColor(Ref(255, 255, 255), 50), Ref(127, 127, 127)},
        {TintColor(Ref(31, 73, 125), 20), Ref(210, 218, 229)},
        {ShadeColor(Ref(31, 73, 125), 75), Ref(23, 54, 93)},
        {TintColor(Ref(10, 20, 30), 100), Ref(10, 20, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << std::hex << c.expected;
}

TEST(FontColorGallery, ThemeGridHasSixRowsOfTenWithTheirGapsAndHeights) {
    GalleryItems items(17, 17);
    AddThemeColorItems(items, 0);
    // An assertion that ends the test, because the loops below index up to item 59.
    ASSERT_EQ(items.Count(), 60u);
    // First column white and its shades, second black and its tints, by hand.
    const int whites[] = {255, 229, 204, 178, 153, 127};
    // Black tinted at 50, 60, 70, 80 and 90 percent: 127.5, 102, 76.5, 51 and 25.5, each
    // truncated.
    const int blacks[] = {0, 127, 102, 76, 51, 25};
    // T0 (31, 73, 125) through the rows.
    const uint32_t t0[] = {Ref(31, 73, 125),   Ref(210, 218, 229), Ref(165, 182, 203),
                           Ref(120, 145, 177), Ref(23, 54, 93),    Ref(15, 36, 62)};
    // The heights follow from the gaps: row 0 has both, row 1 only the top one, row 5 only the
    // bottom one, and rows 2 to 4 have none.
    const int heights[] = {17, 15, 13, 13, 13, 15};
    for (size_t row = 0; row < 6; ++row) {
        EXPECT_EQ(Swatch(items, row * 10).id, Ref(whites[row], whites[row], whites[row])) << row;
        EXPECT_EQ(Swatch(items, row * 10 + 1).id, Ref(blacks[row], blacks[row], blacks[row]))
            << row;
        EXPECT_EQ(Swatch(items, row * 10 + 2).id, t0[row]) << row;
        // Items are stored row by row, so row x 10 + column finds a swatch; row 5, column 9 is
        // item 59.
        for (size_t column = 0; column < 10; ++column) {
            const CGallery_Item_Font_Color& swatch = Swatch(items, row * 10 + column);
            EXPECT_EQ(swatch.GetSize(), wxSize(17, heights[row])) << row << " " << column;
            EXPECT_TRUE(swatch.caption.empty());
            EXPECT_EQ(swatch.HasTopGap(), row <= 1) << row;
            EXPECT_EQ(swatch.HasBottomGap(), row == 0 || row == 5) << row;
        }
    }
    // Row 0 holds the eight theme colours as they are.
    EXPECT_EQ(Swatch(items, 9).id, Ref(247, 150, 70));
}

TEST(FontColorGallery, StandardColoursAreNamedFullHeightSwatches) {
    GalleryItems items(17, 17);
    AddStandardColorItems(items);
    // The expected ids are written as blue, green, red from left to right: 0x50D092 is red 146,
    // green 208, blue 80.
    const std::pair<const char*, uint32_t> expected[] = {
        {"Dark Red", 0x0000C0},   {"Red", 0x0000FF},         {"Orange", 0x00C0FF},
        {"Yellow", 0x00FFFF},     {"Light Green", 0x50D092}, {"Green", 0x50B000},
        {"Light Blue", 0xF0B000}, {"Blue", 0xC07000},        {"Dark Blue", 0x602000},
        {"Purple", 0xA03070}};
    ASSERT_EQ(items.Count(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        const CGallery_Item_Font_Color& swatch = Swatch(items, i);
        EXPECT_EQ(swatch.caption, expected[i].first);
        EXPECT_EQ(swatch.tooltip, expected[i].first);
        EXPECT_EQ(swatch.id, expected[i].second) << expected[i].first;
        EXPECT_EQ(swatch.GetSize(), wxSize(17, 17));
    }
    // The top byte never reaches the id.
    EXPECT_EQ(CGallery_Item_Font_Color(0xFF0000FFu, wxString(), true, true).id, 0x0000FFu);
}

}  // namespace
