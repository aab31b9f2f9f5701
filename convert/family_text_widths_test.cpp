#include "convert/family_text_widths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fonts/system_font_list.h"

namespace Converter {
namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// The widths at one point come from Pillow's advances of the same faces (the sum of each
// character's length at 2048 pixels, the faces' units to the em, divided by 2048).
TEST(FamilyTextWidths, AdvancesOfTheInstalledFaceOfTheStyle) {
    FamilyTextWidths widths(&Core::SystemFonts());
    const struct {
        std::u16string family;
        bool bold;
        std::u16string text;
        float width;
    } cases[] = {
        {u"DejaVu Sans", false, u"Hello world", 5.60595703125f},
        {u"DejaVu Serif", true, u"Staff office", 6.19287109375f},
        {u"DejaVu Serif", false, u"caf\u00e9 \u2014 fine", 5.6796875f},
        {u"Liberation Sans", false, u"Budget Overview", 7.61474609375f},
        {u"DejaVu Sans", false, u"", 0.0f},
    };
    for (const auto& c : cases) {
        const std::optional<float> width = widths.Width(c.family, c.bold, false, c.text);
        ASSERT_TRUE(width.has_value()) << testing::PrintToString(c.text);
        EXPECT_NEAR(*width, c.width, 1e-4f) << testing::PrintToString(c.text);
    }
}

TEST(FamilyTextWidths, AStyleWithoutAFaceTakesTheRegularOne) {
    const Core::SystemFontList fonts(
        Core::SystemFontList::DescribeFiles({kDejaVu + "DejaVuSans.ttf"}, {}));
    FamilyTextWidths widths(&fonts);
    const std::optional<float> bold = widths.Width(u"DejaVu Sans", true, true, u"Hello world");
    ASSERT_TRUE(bold.has_value());
    EXPECT_NEAR(*bold, 5.60595703125f, 1e-4f);
    EXPECT_FALSE(FamilyTextWidths(nullptr).Width(u"DejaVu Sans", false, false, u"a").has_value());
}

// A document names families the system lacks ("Times New Roman" for every PDF font it does not
// know) and characters its family lacks (Chinese in a Latin face); the word processor sets them
// in the faces fontconfig substitutes and falls back to. Expected widths: fc-match names the
// faces (Liberation Serif, DejaVu Sans; WenQuanYi Micro Hei or IPAMincho for the ideographs,
// each a full em in both), Pillow gives their advances as above. Before, a family not installed
// had no width and an ideograph counted as the Latin face's missing glyph (0.778 em).
TEST(FamilyTextWidths, FamiliesAndCharactersTheSystemLacksAreSetInWhatItDrawsThemWith) {
    FamilyTextWidths widths(&Core::SystemFonts());
    const struct {
        std::u16string family;
        std::u16string text;
        float width;
    } cases[] = {
        {u"Times New Roman", u"Budget", 2.888671875f},
        {u"Nowhere Sans", u"Hello world", 5.60595703125f},
        {u"Liberation Serif", u"\u7b80\u8981\u4ecb\u7ecd", 4.0f},
        {u"Times New Roman", u"\u8981 A", 1.97216796875f},
    };
    for (const auto& c : cases) {
        const std::optional<float> width = widths.Width(c.family, false, false, c.text);
        ASSERT_TRUE(width.has_value()) << testing::PrintToString(c.family);
        EXPECT_NEAR(*width, c.width, 1e-4f) << testing::PrintToString(c.text);
    }
}

// The word processor reads no Type 1 files: a family installed only as such (the TeX fonts'
// Charter and Utopia) comes out in the font fontconfig sorts next that is of another format, as
// the office suite's PDF of such a document embeds it (DejaVu Sans and DejaVu Sans Bold here),
// and a family with an OpenType face besides keeps it (Courier, Nimbus Mono PS). Widths from
// Pillow as above; in the Type 1 faces the first two are 6.332 and 3.008 ems, narrower than the
// word processor draws them.
TEST(FamilyTextWidths, AFamilyInstalledOnlyAsType1IsSetInWhatTheWordProcessorDrawsInstead) {
    FamilyTextWidths widths(&Core::SystemFonts());
    const struct {
        std::u16string family;
        bool bold;
        std::u16string text;
        float width;
    } cases[] = {
        {u"Bitstream Charter", false, u"Harbour office", 7.14404296875f},
        {u"Utopia", true, u"Crates", 3.6533203125f},
        {u"Courier", false, u"Quay 12", 4.2f},
    };
    for (const auto& c : cases) {
        const std::optional<float> width = widths.Width(c.family, c.bold, false, c.text);
        ASSERT_TRUE(width.has_value()) << testing::PrintToString(c.family);
        EXPECT_NEAR(*width, c.width, 1e-3f) << testing::PrintToString(c.family);
    }
}

}  // namespace
}  // namespace Converter
