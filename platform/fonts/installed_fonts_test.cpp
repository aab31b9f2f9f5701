#include "platform/fonts/installed_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Platform {
namespace {

TEST(InstalledFonts, OneRecordPerFileSortedByPath) {
    const std::vector<InstalledFont> fonts = InstalledFonts();
    ASSERT_FALSE(fonts.empty());
    EXPECT_TRUE(std::is_sorted(fonts.begin(), fonts.end(),
                               [](const auto& a, const auto& b) { return a.path < b.path; }));
    EXPECT_TRUE(std::adjacent_find(fonts.begin(), fonts.end(), [](const auto& a, const auto& b) {
                    return a.path == b.path;
                }) == fonts.end());
    const auto dejaVu = std::find_if(fonts.begin(), fonts.end(), [](const InstalledFont& f) {
        return f.path == "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    });
    ASSERT_NE(dejaVu, fonts.end());
    EXPECT_EQ(dejaVu->family, "DejaVu Sans");
    EXPECT_EQ(dejaVu->style, "Bold");
    EXPECT_EQ(dejaVu->format, "TrueType");
    const auto type1 = std::find_if(fonts.begin(), fonts.end(), [](const InstalledFont& f) {
        return f.path == "/usr/share/fonts/type1/urw-base35/NimbusSans-Italic.t1";
    });
    ASSERT_NE(type1, fonts.end());
    EXPECT_EQ(type1->format, "Type 1");
}

TEST(InstalledFonts, MatchSubstitutesMetricCompatibleFamilies) {
    const auto bold = MatchFont("Arial", true, false);
    ASSERT_TRUE(bold);
    if (bold->family == "Arial")
        GTEST_SKIP() << "Arial itself is installed";
    EXPECT_EQ(bold->family, "Liberation Sans");
    EXPECT_EQ(bold->path, "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf");
    const auto italic = MatchFont("Times New Roman", false, true);
    ASSERT_TRUE(italic);
    EXPECT_EQ(italic->family, "Liberation Serif");
    EXPECT_EQ(italic->style, "Italic");
}

// Expected faces from fc-list ':charset=7b80' (the simplified ideograph only WenQuanYi Micro Hei
// has among the project's fonts) and ':charset=8981' (also in IPAMincho).
TEST(InstalledFonts, ACharacterAFamilyLacksIsMatchedToAFontThatHasIt) {
    const auto simplified = MatchFontFor(U'\u7b80', "Liberation Serif", false, false);
    ASSERT_TRUE(simplified);
    EXPECT_EQ(simplified->family, "WenQuanYi Micro Hei");
    const auto shared = MatchFontFor(U'\u8981', "Times New Roman", false, false);
    ASSERT_TRUE(shared);
    EXPECT_TRUE(shared->family == "WenQuanYi Micro Hei" || shared->family == "IPAMincho")
        << shared->family;
    const auto latin = MatchFontFor(U'A', "Times New Roman", false, false);
    ASSERT_TRUE(latin);
    EXPECT_EQ(latin->family, "Liberation Serif");
    // A private character no installed font has.
    EXPECT_FALSE(MatchFontFor(U'\U0010FFFD', "DejaVu Sans", false, false));
}

TEST(InstalledFonts, FontsFolder) {
    EXPECT_FALSE(FontsFolder().empty());
}

}  // namespace
}  // namespace Platform
