// The sizes and parts of the ribbon's command edit boxes, and the table of the commands' pictures.
#include <gtest/gtest.h>
#include <wx/bitmap.h>

#include <set>
#include <string>

#include "app/ribbon/bar/ribbon_theme.h"
#include "app/shell/ui_images/command_pictures.h"

namespace {

TEST(RibbonThemeTest, EditBoxesAreSizedByTheirFontImageCaptionAndSuffix) {
    using M = RibbonTheme::EditMetrics;
    struct Case {
        const char* name;
        M metrics;
        wxSize size;
        int labelWidth;
    };
    const Case cases[] = {
        // Blank height 13 + 7; width 40 + 6.
        {"plain", M{0, 13, 13, false, 0, 0, 0, false, 0, 0, 40, 0}, wxSize(46, 20), 0},
        // The theme's own height wins over the font.
        {"theme height", M{24, 13, 20, true, 30, 0, 0, false, 0, 0, 40, 0}, wxSize(46, 24), 35},
        // A caption in a taller font raises the height; image 16 + 4, caption 30 + 5.
        {"caption", M{0, 13, 15, true, 30, 16, 16, false, 0, 0, 40, 0}, wxSize(46, 22), 55},
        // A taller image on a bar gives the height; the suffix widens the box.
        {"image", M{0, 13, 13, false, 0, 32, 32, false, 0, 0, 40, 25}, wxSize(71, 32), 36},
        // In a popup the image column and the gap come before the caption, and the image's
        // height does not count.
        {"popup", M{0, 13, 13, true, 30, 32, 32, true, 24, 2, 40, 0}, wxSize(70, 20), 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RibbonTheme::EditBox box = RibbonTheme::MeasureEdit(c.metrics);
        EXPECT_EQ(box.size, c.size);
        EXPECT_EQ(box.labelWidth, c.labelWidth);
    }
}

TEST(RibbonThemeTest, TheSuffixStandsOutsideTheFieldAndTheTextWindowInsideIt) {
    const RibbonTheme::EditParts parts = RibbonTheme::LayoutEdit(wxRect(10, 5, 100, 22), 20, 30);
    EXPECT_EQ(parts.field, wxRect(30, 5, 110 - 30 - 3 - 30, 22));
    EXPECT_EQ(parts.suffix, wxRect(80, 7, 30, 18));
    // From 3 after the label to 9 before the suffix, one pixel in from the top and the bottom.
    EXPECT_EQ(parts.editor, wxRect(33, 6, 80 - 9 - 33, 20));

    const RibbonTheme::EditParts plain = RibbonTheme::LayoutEdit(wxRect(0, 0, 50, 20), 0, 0);
    EXPECT_EQ(plain.field, wxRect(0, 0, 50, 20));
    EXPECT_TRUE(plain.suffix.IsEmpty());
    EXPECT_EQ(plain.editor.GetLeft(), 3);
}
TEST(CommandPicturesTest, OneTableNamesEachCommandOnce) {
    std::set<uint32_t> seen;
    for (const CommandPictures::Themed& themed : CommandPictures::ThemedCommands()) {
        EXPECT_TRUE(seen.insert(themed.command).second) << themed.command;
        EXPECT_NE(std::string(themed.iconName).find('-'), std::string::npos) << themed.iconName;
    }
    for (const CommandPictures::Drawn& drawn : CommandPictures::DrawnCommands()) {
        EXPECT_TRUE(seen.insert(drawn.command).second) << drawn.command;
    }
    // A command in no table has no picture of this kind.
    EXPECT_FALSE(CommandPictures::Load(1, 32).IsOk());
}

}  // namespace
