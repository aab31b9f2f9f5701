/*
 * Pins the shell's constant tables and its address history to literal values, so a change to a
 * table has to be made here as well. The tests go through the public functions and constants,
 * checking contents, order, exact spelling, and the identity of two of the shared objects. Of the
 * objects they touch, just the address history changes, and its test builds on the state left by
 * each step before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "app/shell/constants/country_list.h"
#include "app/shell/constants/page_spacing.h"
#include "app/shell/constants/shell_settings_names.h"
#include "app/shell/constants/url_history.h"
#include "app/shell/constants/zoom_ladder.h"

namespace ShellConstants {
namespace {

// Also requires that CountryList returns the same object at each call.
TEST(CountryListTest, The244CountriesInTheirOrderWithTheirOddNamesKept) {
    const std::vector<std::u16string>& countries = CountryList();
    ASSERT_EQ(countries.size(), 244u);
    EXPECT_EQ(countries.front(), u"Aruba");
    EXPECT_EQ(countries[3], u"Anguilla");
    EXPECT_EQ(countries[4], u"\u00C5land Islands");
    EXPECT_EQ(countries.back(), u"Zimbabwe");
    // Kept as the list has them: a trailing blank, no closing parenthesis.
    EXPECT_NE(std::find(countries.begin(), countries.end(), u"Sao Tome and Principe "),
              countries.end());
    // Trimming the blank in the list would break both checks: the search above would miss and this
    // one would hit.
    EXPECT_EQ(std::find(countries.begin(), countries.end(), u"Sao Tome and Principe"),
              countries.end());
    EXPECT_NE(std::find(countries.begin(), countries.end(), u"Holy See (Vatican City State"),
              countries.end());
    // By their three-letter codes, not their names: Switzerland (CHE) before Chile (CHL).
    const auto switzerland = std::find(countries.begin(), countries.end(), u"Switzerland");
    const auto chile = std::find(countries.begin(), countries.end(), u"Chile");
    // With both names missing, both iterators would be end() and the difference 0, so the check
    // would still fail.
    EXPECT_EQ(chile - switzerland, 1);
    EXPECT_EQ(&CountryList(), &countries);
}

TEST(ZoomLadderTest, SeventeenStepsAscendingFrom25To6400AndTheMenuReversed) {
    const std::set<int>& ladder = ZoomLadder();
    ASSERT_EQ(ladder.size(), 17u);
    EXPECT_EQ(*ladder.begin(), kMinimumZoom);
    EXPECT_EQ(*ladder.rbegin(), kMaximumZoom);
    EXPECT_TRUE(ladder.count(100));
    const std::vector<int>& menu = ZoomMenuSteps();
    ASSERT_EQ(menu.size(), 17u);
    EXPECT_EQ(menu.front(), 6400);
    EXPECT_EQ(menu.back(), 25);
    EXPECT_TRUE(std::is_sorted(menu.rbegin(), menu.rend()));
    // is_sorted lets equal neighbours pass; in a sorted list this search finds any duplicate.
    EXPECT_EQ(std::adjacent_find(menu.begin(), menu.end()), menu.end());
    EXPECT_TRUE(std::equal(menu.rbegin(), menu.rend(), ladder.begin()));
}

TEST(ZoomLadderTest, SliderPositionsGiveTheirZoom) {
    EXPECT_FLOAT_EQ(kZoomSliderStep, 12.6f);
    // Both branches, traced: 250 gives 25 + 0.5 * 75 = 62.5, 501 gives 100 + 1 * 12.6 = 112.6 and
    // 750 gives 100 + 250 * 12.6 = 3250.
    const std::pair<int, float> cases[] = {
        {0, 25.0f}, {250, 62.5f}, {499, 99.85f}, {501, 112.6f}, {750, 3250.0f}, {1000, 6400.0f},
    };
    for (const auto& [position, zoom] : cases)
        EXPECT_FLOAT_EQ(ZoomOfSliderPosition(position), zoom) << position;
    EXPECT_EQ(ZoomOfSliderPosition(500), 100.0f);  // exactly, not nearly
}

TEST(PageSpacingTest, FrameAndGapsDerivedFromFrameAndShadow) {
    // The gaps are computed from int32_t widths, so their narrower type is part of what is
    // checked.
    static_assert(std::is_same_v<decltype(kHorizontalPageGap), const uint8_t>);
    static_assert(std::is_same_v<decltype(kVerticalPageGap), const uint8_t>);
    EXPECT_EQ(kPageFrameWidth, 1);
    EXPECT_EQ(kHorizontalPageGap, 8);
    EXPECT_EQ(kVerticalPageGap, 6);
}

TEST(ShellSettingsNamesTest, NamesOfTheStoredSettings) {
    EXPECT_EQ(kAllowAutomaticUpdatesValue, u"allow automatic updates");
    EXPECT_EQ(kViewLayoutKey, u"Software\\Vorla Office Vovodoz\\Settings\\ViewLayout");
    EXPECT_EQ(kViewLayoutValue, u"LayoutValue");
}

TEST(UrlHistoryTest, FirstDialogSeedsTheWebPrefixAndUrlsListInKeyOrder) {
    UrlHistory& history = UrlHistory::Instance();
    EXPECT_EQ(&history, &UrlHistory::Instance());
    // The history lives as long as the process, so this holds just while nothing has added an
    // address before.
    ASSERT_TRUE(history.Urls().empty());
    history.OnDialogCreated();
    ASSERT_EQ(history.Urls().size(), 1u);
    EXPECT_EQ(history.Urls().begin()->first, u"http://");
    history.Add(u"https://b.example/");
    history.Add(u"ftp://a.example/");
    // A repeated address leaves the map as it is, hence three keys at the end and not four.
    history.Add(u"https://b.example/");
    history.OnDialogCreated();  // not empty: adds nothing
    std::vector<std::u16string> keys;
    for (const auto& [url, zero] : history.Urls()) {
        keys.push_back(url);
        EXPECT_EQ(zero, 0);
    }
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"ftp://a.example/", u"http://",
                                                 u"https://b.example/"}));
}

}  // namespace
}  // namespace ShellConstants
