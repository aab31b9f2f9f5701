#include "engine/analysis/tables/text_group_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/analysis/tables/test_content_page.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"

namespace Core {
namespace {

using Testing::ContentPage;

// Collects what the grouping hands over.
class CollectingExtractor final : public ElementsExtractor {
public:
    void Add(std::shared_ptr<ElementWrapper> wrapper) override {
        added.push_back(std::move(wrapper));
    }
    std::vector<std::shared_ptr<ElementWrapper>> added;
};

// The texts of the pool's stores, each the texts of its runs joined by "|".
std::vector<std::string> Texts(const TextStorePool& pool) {
    std::vector<std::string> texts;
    for (const auto& store : pool) {
        std::string text;
        for (const CPhrase* run : store->GetPhrases()) {
            if (!text.empty())
                text += '|';
            for (char16_t c : run->GetText())
                text += static_cast<char>(c);
        }
        texts.push_back(text);
    }
    return texts;
}

TextGroupMap Group(TextObject& text, int32_t id = 3) {
    TextGroupMap group;
    CollectingExtractor extractor;
    GroupTextObject(extractor, text, group, id);
    size_t stores = 0;
    for (const auto& [key, pool] : group) {
        stores += pool.size();
        for (const auto& store : pool)
            EXPECT_EQ(store->id, id);
    }
    EXPECT_EQ(extractor.added.size(), stores);
    return group;
}

TEST(TextGrouping, RoundToTenth) {
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f},    {0.04f, 0.0f},    {0.05f, 0.1f},   {-0.05f, -0.1f},   {-0.04f, 0.0f},
        {89.96f, 90.0f}, {-0.149f, -0.1f}, {12.34f, 12.3f}, {-12.36f, -12.4f},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_FLOAT_EQ(RoundToTenth(value), expected) << value;
}

TEST(TextGrouping, RunsOfALineShareAStoreUntilAWideSpace) {
    ContentPage page;
    page.Load("BT /F1 10 Tf 100 100 Td (ab) Tj (cd) Tj (i) Tj ( ) Tj (ef) Tj ET");
    const TextGroupMap group = Group(page.Text());
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(Texts(group.begin()->second), (std::vector<std::string>{"ab|cd|i| ", "ef"}));
}

TEST(TextGrouping, AlternatingRotationsGiveAStorePerRunUnderTwoKeys) {
    ContentPage page;
    page.Load(
        "BT /F1 10 Tf 1 0 0 1 10 10 Tm (a) Tj 0 1 -1 0 50 50 Tm (b) Tj "
        "1 0 0 1 15.56 10 Tm (c) Tj 0 1 -1 0 50 55.56 Tm (d) Tj ET");
    const TextGroupMap group = Group(page.Text());
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group.begin()->first.angle, 0.0f);
    EXPECT_EQ(Texts(group.begin()->second), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(std::next(group.begin())->first.angle, 90.0f);
    EXPECT_EQ(Texts(std::next(group.begin())->second), (std::vector<std::string>{"b", "d"}));
}

TEST(TextGrouping, SkewAloneStartsAStoreInTheSamePool) {
    ContentPage page;
    page.Load("BT /F1 10 Tf 100 100 Td (ab) Tj 1 0 0.3 1 111.12 100 Tm (cd) Tj ET");
    const TextGroupMap group = Group(page.Text());
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(Texts(group.begin()->second), (std::vector<std::string>{"ab", "cd"}));
}

TEST(TextGrouping, ARunWithoutGlyphsChangesNothing) {
    ContentPage page;
    page.Load("BT /F1 10 Tf 100 100 Td (ab) Tj (cd) Tj ET");
    TextObject& text = page.Text();
    // A glyphless run between the two, turned so that its key would differ.
    std::unique_ptr<CPhrase> empty = text.GetRuns()[0]->CloneEmpty();
    empty->SetAngle(90);
    text.Insert(1, std::move(empty));
    const TextGroupMap group = Group(text);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(Texts(group.begin()->second), (std::vector<std::string>{"ab|cd"}));
}

TEST(TextGrouping, MirroredTextComesLastAndAnglesAscend) {
    ContentPage page;
    page.Load(
        "BT /F1 10 Tf 1 0 0 -1 10 300 Tm (mirrored) Tj 0 1 -1 0 50 50 Tm (up) Tj "
        "1 0 0 1 10 10 Tm (flat) Tj 0 -1 1 0 90 90 Tm (down) Tj ET");
    const TextGroupMap group = Group(page.Text());
    std::vector<std::string> order;
    for (const auto& [key, pool] : group)
        order.push_back(Texts(pool).at(0));
    EXPECT_EQ(order, (std::vector<std::string>{"down", "flat", "up", "mirrored"}));
    EXPECT_TRUE(std::prev(group.end())->first.mirrored);
}

TEST(TextGrouping, RunsWithoutAFiniteBoxArePassedOver) {
    ContentPage page;
    page.Load(
        "BT /F1 10 Tf 100 100 Td (kept) Tj ET "
        "q 100000000000000000000000000000000000000 0 0 100000000000000000000000000000000000000 0 0 "
        "cm BT /F1 10 Tf 100 100 Td (huge) Tj ET Q "
        "q 0 0 0 0 0 0 cm BT /F1 10 Tf 5 5 Td (flat) Tj ET Q "
        "BT /F1 10 Tf 100 80 Td (also kept) Tj ET");
    TextGroupMap group;
    CollectingExtractor extractor;
    for (size_t i = 0; i < 4; ++i)
        GroupTextObject(extractor, page.Text(i), group, static_cast<int32_t>(i));
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(Texts(group.begin()->second), (std::vector<std::string>{"kept", "also kept"}));
}

TEST(TextGrouping, PoolOrderAndWindowSearch) {
    ContentPage page;
    page.Load(
        "BT /F1 10 Tf 200 100 Td (right) Tj ET BT /F1 10 Tf 100 100 Td (left) Tj ET "
        "BT /F1 10 Tf 100 200 Td (top) Tj ET BT /F1 10 Tf 100 20 Td (bottom) Tj ET");
    TextGroupMap group;
    CollectingExtractor extractor;
    for (size_t i = 0; i < 4; ++i)
        GroupTextObject(extractor, page.Text(i), group, 0);
    TextStorePool pool = group.begin()->second;
    std::sort(pool.begin(), pool.end(), StoreLess);
    EXPECT_EQ(Texts(pool), (std::vector<std::string>{"top", "left", "right", "bottom"}));
    const auto window = [](float left, float bottom, float right, float top) {
        return Math::Rectangle(left, top, right, bottom);
    };
    EXPECT_TRUE(AnyStoreInWindow(pool, window(210, 95, 220, 105)));   // inside "right"
    EXPECT_FALSE(AnyStoreInWindow(pool, window(160, 95, 190, 105)));  // between the two
    EXPECT_TRUE(AnyStoreInWindow(pool, window(100, 15, 110, 25)));    // "bottom", the last
    // The scan stops at the first store below the window: "bottom" is never reached.
    TextStorePool cut{pool[0], pool[3], pool[1]};
    EXPECT_FALSE(AnyStoreInWindow(cut, window(100, 95, 110, 105)));
    EXPECT_FALSE(AnyStoreInWindow({}, window(0, 0, 500, 500)));
}

}  // namespace
}  // namespace Core
