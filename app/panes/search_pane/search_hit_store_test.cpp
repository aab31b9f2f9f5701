#include "app/panes/search_pane/search_hit_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// Every hit reads back with the places it was found at, whether it fits the short form or not:
// a match running into the next paragraph, block or page, the end location, indexes past what a
// byte or two holds.
TEST(SearchHitStore, EveryHitReadsBackAtThePlacesItWasFoundAt) {
    using Core::TextPosition;
    const std::vector<SearchHitStore::Place> places = {
        {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 3}},
        {{7, 2, 1, 40, 1, 2}, {7, 2, 1, 41, 0, 1}},
        {{7, 2, 1, 40, 0, 2}, {7, 2, 2, 0, 0, 1}},
        {{7, 2, 1, 40, 0, 2}, {7, 3, 0, 0, 0, 0}},
        {{9, 4, 0, 12, 0, 1}, {10, 0, 0, 0, 0, 2}},
        {{2399, 0, 0, 3, 0, 0}, {2400, 0, 0, 0, 0, 0}},
        {{1, 70000, 0, 0, 0, 0}, {1, 70000, 0, 0, 0, 3}},
        {{1, 0, 70000, 0, 0, 0}, {1, 0, 70000, 0, 0, 3}},
        {{1, 0, 0, 70000, 0, 0}, {1, 0, 0, 70000, 0, 3}},
        {{1, 0, 0, 5, 300, 0}, {1, 0, 0, 5, 300, 3}},
        {{1, 0, 0, 5, 0, 300}, {1, 0, 0, 5, 0, 303}},
        {{1, 0, 0, 5, 0, 0}, {1, 0, 0, 300, 0, 0}},
        {{3000000, 65535, 65535, 65535, 255, 255}, {3000000, 65535, 65535, 65535, 255, 255}},
        {{3, 0, 0, 10, 0, 0}, {3, 0, 0, 265, 255, 255}},
        // The largest indexes of the short form, and each one past it.
        {{4, 4095, 4095, 16383, 15, 63}, {4, 4095, 4095, 16398, 15, 63}},
        {{4, 4096, 0, 0, 0, 0}, {4, 4096, 0, 0, 0, 3}},
        {{4, 0, 4096, 0, 0, 0}, {4, 0, 4096, 0, 0, 3}},
        {{4, 0, 0, 16384, 0, 0}, {4, 0, 0, 16384, 0, 3}},
        {{4, 0, 0, 5, 16, 0}, {4, 0, 0, 5, 16, 3}},
        {{4, 0, 0, 5, 0, 64}, {4, 0, 0, 5, 0, 67}},
        {{4, 0, 0, 5, 0, 0}, {4, 0, 0, 21, 0, 0}},
        {{4, 0, 0, 5, 0, 0}, {4, 0, 0, 5, 16, 0}},
        {{4, 0, 0, 5, 0, 0}, {4, 0, 0, 5, 0, 64}},
        {{-1, 0, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 1}},
    };
    SearchHitStore store;
    // Across the store's blocks, short and whole hits mixed.
    for (size_t round = 0; round < 600; ++round) {
        for (const SearchHitStore::Place& place : places) {
            Core::SearchResult hit;
            hit.start = Core::TextLocation(nullptr, place.start);
            hit.end = Core::TextLocation(nullptr, place.end);
            store.Add(hit);
        }
    }
    ASSERT_EQ(store.GetCount(), 600 * places.size());
    for (size_t index = 0; index < store.GetCount(); ++index) {
        const SearchHitStore::Place& expected = places[index % places.size()];
        const SearchHitStore::Place read = store.GetPlace(index);
        ASSERT_EQ(read.start, expected.start) << index;
        ASSERT_EQ(read.end, expected.end) << index;
    }
    // Cut in the middle of a round, the whole hits after the cut go and the ones before stay.
    const size_t kept = 300 * places.size() + 5;
    store.KeepFirst(kept);
    for (const size_t index : {kept - 1, kept - 2, size_t{2}, size_t{3}, size_t{6}})
        EXPECT_EQ(store.GetPlace(index).end, places[index % places.size()].end) << index;
    Core::SearchResult hit;
    hit.start = Core::TextLocation(nullptr, places[4].start);
    hit.end = Core::TextLocation(nullptr, places[4].end);
    store.Add(hit);
    EXPECT_EQ(store.GetPlace(kept).end, places[4].end);
}

// Once its search is over a hit costs 8 bytes, in blocks of 4,096, where its end lies in the
// paragraph of its start, and its page 16 bytes for each run of hits on one page.
TEST(SearchHitStore, AHitCostsItsPlacesOnceItsLabelsAreGone) {
    SearchHitStore store;
    constexpr size_t kHits = 100000;
    for (size_t i = 0; i < kHits; ++i)
        store.Add(*Hit(static_cast<int32_t>(i / 50), static_cast<int32_t>(i % 50),
                       u"the words before ", u"alpha", u" and after it "));
    EXPECT_GT(store.GetHeldBytes(), kHits * 80);
    store.DropLabels();
    // 50 hits a page: 2,000 runs, in an array of room for at most twice as many.
    EXPECT_LE(store.GetHeldBytes(), kHits * 8 + 4096 * 8 + 2 * 2000 * 16 + 1024);
}

}  // namespace
