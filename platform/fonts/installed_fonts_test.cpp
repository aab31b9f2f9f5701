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

// A program that reads no Type 1 files takes what fontconfig sorts next of another format;
// expected files from `fc-match -s` of each family, its first line being the Type 1 file.
TEST(InstalledFonts, AProgramThatDrawsNoType1FilesTakesTheNextFontOfAnotherFormat) {
    const struct {
        const char* family;
        bool bold;
        const char* type1;
        const char* next;
    } cases[] = {
        {"Bitstream Charter", false, "/usr/share/fonts/type1/texlive-fonts-recommended/bchr8a.pfb",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"Utopia", true, "/usr/share/fonts/type1/texlive-fonts-recommended/putb8a.pfb",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
        {"Courier", false, "/usr/share/fonts/type1/texlive-fonts-recommended/pcrr8a.pfb",
         "/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf"},
    };
    for (const auto& c : cases) {
        const auto any = MatchFont(c.family, c.bold, false);
        ASSERT_TRUE(any) << c.family;
        EXPECT_EQ(any->path, c.type1);
        EXPECT_TRUE(IsType1Format(any->format)) << any->format;
        const auto drawn = MatchFont(c.family, c.bold, false, Type1Files::kPassedOver);
        ASSERT_TRUE(drawn) << c.family;
        EXPECT_EQ(drawn->path, c.next);
    }
    // A best match of another format is the answer either way.
    EXPECT_EQ(MatchFont("DejaVu Serif", false, false, Type1Files::kPassedOver)->path,
              "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    const auto dash =
        MatchFontFor(U'\u2014', "Bitstream Charter", false, false, Type1Files::kPassedOver);
    ASSERT_TRUE(dash);
    EXPECT_FALSE(IsType1Format(dash->format)) << dash->path;
}

TEST(InstalledFonts, FontsFolder) {
    EXPECT_FALSE(FontsFolder().empty());
}

}  // namespace
}  // namespace Platform
