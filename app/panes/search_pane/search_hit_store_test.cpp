#include "app/panes/search_pane/search_hit_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<Core::SearchResult> Hit(int32_t page, int32_t word, std::u16string before = u"the ",
                                        std::u16string match = u"alpha",
                                        std::u16string after = u" of ") {
    auto hit = std::make_unique<Core::SearchResult>();
    hit->start = Core::TextLocation(nullptr, Core::TextPosition{page, 0, 1, word, 0, 0});
    hit->end = Core::TextLocation(nullptr, Core::TextPosition{page, 0, 1, word, 0, 5});
    hit->textBefore = std::move(before);
    hit->matchText = std::move(match);
    hit->textAfter = std::move(after);
    return hit;
}

TEST(SearchHitStore, KeepsEachHitsPlacesAndWhileItsSearchRunsItsLabel) {
    SearchHitStore store;
    store.Add(*Hit(0, 3));
    store.Add(*Hit(2, 7, u"", u"\\{x", u""));
    ASSERT_EQ(store.GetCount(), 2u);
    EXPECT_EQ(store.GetPlace(1).start, (Core::TextPosition{2, 0, 1, 7, 0, 0}));
    EXPECT_EQ(store.GetPlace(1).end, (Core::TextPosition{2, 0, 1, 7, 0, 5}));
    EXPECT_EQ(store.GetKeptLabel(0), u"the {\\b alpha} of ");
    // Without surroundings the whole label is bold; an escaped brace stays escaped.
    EXPECT_EQ(store.GetKeptLabel(1), u"{\\b \\{x}");
    EXPECT_THROW(store.GetPlace(2), std::out_of_range);

    store.DropLabels();
    EXPECT_FALSE(store.KeepsLabels());
    EXPECT_EQ(store.GetKeptLabel(0), std::nullopt);
    store.Add(*Hit(3, 1));
    EXPECT_EQ(store.GetCount(), 3u);
    EXPECT_EQ(store.GetKeptLabel(2), std::nullopt);
    EXPECT_EQ(store.GetPlace(2).start.page, 3);
}

// The hits of a stopped search past the page it showed go; the rest keep places and labels,
// across the store's blocks.
TEST(SearchHitStore, KeepsTheHitsUpToAPage) {
    struct Case {
        int32_t lastPage;
        size_t kept;
    };
    for (const Case& c :
         {Case{-1, 0}, Case{0, 3}, Case{1, 6}, Case{2999, 9000}, Case{5000, 9000}}) {
        SearchHitStore store;
        for (int32_t page = 0; page < 3000; ++page)
            for (int32_t word = 0; word < 3; ++word)
                store.Add(
                    *Hit(page, word,
                         u"w" + std::u16string(1, static_cast<char16_t>(u'0' + word)) + u" "));
        EXPECT_EQ(store.CountUpToPage(c.lastPage), c.kept) << c.lastPage;
        store.KeepFirst(store.CountUpToPage(c.lastPage));
        ASSERT_EQ(store.GetCount(), c.kept) << c.lastPage;
        if (c.kept > 0) {
            EXPECT_EQ(store.GetPlace(c.kept - 1).start.page, std::min(c.lastPage, 2999));
            EXPECT_EQ(store.GetKeptLabel(c.kept - 1), u"w2 {\\b alpha} of ");
        }
        store.Add(*Hit(4000, 0));
        EXPECT_EQ(store.GetPlace(c.kept).start.page, 4000);
        EXPECT_EQ(store.GetKeptLabel(c.kept), u"the {\\b alpha} of ");
    }
}

// Once its search is over a hit costs its two places: 48 bytes, in blocks of 4,096.
TEST(SearchHitStore, AHitCostsItsPlacesOnceItsLabelsAreGone) {
    SearchHitStore store;
    constexpr size_t kHits = 100000;
    for (size_t i = 0; i < kHits; ++i)
        store.Add(*Hit(static_cast<int32_t>(i / 50), static_cast<int32_t>(i % 50),
                       u"the words before ", u"alpha", u" and after it "));
    EXPECT_GT(store.GetHeldBytes(), kHits * 80);
    store.DropLabels();
    EXPECT_LE(store.GetHeldBytes(), kHits * 48 + 4096 * 48 + 1024);
}

}  // namespace
