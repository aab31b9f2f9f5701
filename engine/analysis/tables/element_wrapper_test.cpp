/*
 * Checks the wrappers of table detection against real page content: each test loads a short
 * content stream and wraps the text and paths parsed from it. The wrappers only borrow these
 * elements, so the page has to stay alive as long as they are used. The fixture tests cover how
 * the kinds of wrapper meet each other and record their boxes; the remaining ones cover text
 * stores alone, from their baselines and bounds to the rule for taking another run.
 */
#include "engine/analysis/tables/element_wrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/analysis/tables/page_element_wrapper.h"
#include "engine/analysis/tables/phrases_store_wrapper.h"
#include "engine/analysis/tables/test_content_page.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"

namespace Core {
namespace {

using Testing::ContentPage;

// Appends every run without asking CanAppend, so a test can build stores from runs that the rule
// would refuse, such as ones on different baselines. The store keeps raw pointers to runs that the
// text object owns.
std::shared_ptr<PhrasesStoreWrapper> StoreOf(TextObject& text, int32_t id) {
    auto store = std::make_shared<PhrasesStoreWrapper>(id);
    for (const auto& run : text.GetRuns())
        store->Append(run.get());
    return store;
}

std::shared_ptr<VectorImageWrapper> VectorOf(VectorImage& path, int32_t id) {
    return std::make_shared<VectorImageWrapper>(id, &path, ExtractGeometry(path));
}

// A text line from about (100, 98) to (150, 108), rules across it drawn in either direction,
// a rule above it, a path of short dots over it and a filled box beside it.
class WrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        page_.Load(
            "BT /F1 10 Tf 100 100 Td (Table text) Tj ET "
            "0 0 m 300 103 m 50 103 l S "  // a rule drawn leftwards through the text
            "0 0 m 125 150 m 125 50 l S "  // a rule drawn downwards through it
            "0 0 m 50 200 m 300 200 l S "  // a rule above it
            "100 103 m 100.5 103 l 120 103 m 120.5 103 l S "  // dots on the text line
            "160 90 20 20 re f");                             // a box beside the text
        store_ = StoreOf(page_.Text(), 0);
        leftwards_ = VectorOf(page_.Path(0), 1);
        downwards_ = VectorOf(page_.Path(1), 2);
        above_ = VectorOf(page_.Path(2), 3);
        dots_ = VectorOf(page_.Path(3), 4);
        // This path is wrapped as a plain page element, not as a vector image, so unlike the four
        // rules and dots it can meet another path.
        box_ = std::make_shared<PageElementWrapper>(5, &page_.Path(4));
    }

    ContentPage page_;
    std::shared_ptr<PhrasesStoreWrapper> store_;
    std::shared_ptr<VectorImageWrapper> leftwards_, downwards_, above_, dots_;
    std::shared_ptr<PageElementWrapper> box_;
};

// Each pair is asked in both orders, because the answer comes from a different class depending on
// which side is called. The crossing rules do share the point (125, 103), yet vector images never
// count as meeting one another, not even a rule and itself. The dots lie within the text's box and
// still do not meet it.
TEST_F(WrapperTest, IntersectionIsSymmetricAndPathsNeverMeetPaths) {
    struct Case {
        const char* name;
        const ElementWrapper& a;
        const ElementWrapper& b;
        bool expected;
    };
    const Case cases[] = {
        {"rule drawn leftwards through the text", *leftwards_, *store_, true},
        {"rule drawn downwards through the text", *downwards_, *store_, true},
        {"rule above the text", *above_, *store_, false},
        {"dots on the text line", *dots_, *store_, false},
        {"crossing rules", *leftwards_, *downwards_, false},
        {"a rule against itself", *above_, *above_, false},
        {"text against the box beside it", *store_, *box_, false},
        {"text against itself", *store_, *store_, true},
        {"the box against a rule through it", *box_, *leftwards_, true},
        {"the box against the rule above", *box_, *above_, false},
        {"the box against itself", *box_, *box_, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.Intersects(c.b), c.expected);
        EXPECT_EQ(c.b.Intersects(c.a), c.expected);
    }
}

TEST_F(WrapperTest, BoundsPointCountsAndOrder) {
    EXPECT_EQ(dots_->geometry.points.size(), 2u);
    // Each half-unit dash counts as a single point, whereas the long rule below counts its two
    // ends; the lone 0 0 m at the start of its path adds none.
    EXPECT_EQ(dots_->GetPointCount(), 2);
    EXPECT_EQ(leftwards_->GetPointCount(), 2);
    std::map<int32_t, Math::Rectangle> bounds;
    // Exclusion goes by the path itself, not by id: Path(1) is the one wrapped as downwards_,
    // which leaves ids 1 and 5.
    std::set<const VectorImage*> excluded{&page_.Path(1)};
    for (const ElementWrapper* wrapper : std::initializer_list<const ElementWrapper*>{
             store_.get(), leftwards_.get(), downwards_.get(), box_.get()})
        wrapper->StoreBounds(bounds, excluded);
    EXPECT_EQ(bounds.size(), 2u);  // stores keep none, the excluded path neither
    EXPECT_EQ(bounds.at(1), leftwards_->GetBoundingBox());
    EXPECT_EQ(bounds.at(5), box_->GetBoundingBox());
    ElementWrapperList list{box_, store_, above_};
    std::sort(list.begin(), list.end(), LessById);
    EXPECT_EQ(list[0]->id, 0);
    EXPECT_EQ(list[2]->id, 5);
}

TEST(PhrasesStoreWrapper, AccessorsOfARunList) {
    ContentPage page;
    // Td moves add up, so the runs start at (100, 100), (120, 103) and (140, 98): the highest
    // baseline belongs to the middle run, and the lowest is also the last.
    page.Load("BT /F1 10 Tf 100 100 Td (ab) Tj 20 3 Td (cd) Tj 20 -5 Td ( ) Tj ET");
    auto store = StoreOf(page.Text(), 7);
    EXPECT_EQ(store->GetPhrases().size(), 3u);
    EXPECT_EQ(store->GetFirstBaseline(), 100.0f);
    EXPECT_EQ(store->GetLastBaseline(), 98.0f);
    EXPECT_EQ(store->GetHighestBaseline(), 103.0f);
    EXPECT_EQ(store->GetLowestBaseline(), 98.0f);
    // The text bounds leave the last run (a space) out.
    const Math::Rectangle text = store->GetTextBounds();
    const Math::Rectangle all = store->GetBoundingBox();
    EXPECT_EQ(text.left, all.left);
    EXPECT_LT(text.right, all.right);
    PhrasesStoreWrapper empty(0);
    EXPECT_TRUE(empty.IsEmpty());
    // Asking an empty store for its text bounds gives a default rectangle, while asking for a
    // phrase or a baseline throws.
    EXPECT_EQ(empty.GetTextBounds(), Math::Rectangle());
    EXPECT_THROW(empty.GetFirstPhrase(), std::out_of_range);
    EXPECT_THROW(empty.GetLastBaseline(), std::out_of_range);
}

TEST(PhrasesStoreWrapper, TheTextBoundsEndAtTheLastLetterNotAtTheSpacesBehindIt) {
    // A wrapped line as a word processor writes it: its last word with the space behind it.
    ContentPage spaced;
    spaced.Load("BT /F1 10 Tf 100 100 Td (ab  ) Tj ET");
    ContentPage plain;
    plain.Load("BT /F1 10 Tf 100 100 Td (ab) Tj ET");
    // The bounds are copied out because the temporary store is gone at the end of the statement.
    const Math::Rectangle text = StoreOf(spaced.Text(), 1)->GetTextBounds();
    const Math::Rectangle letters = StoreOf(plain.Text(), 1)->GetTextBounds();
    EXPECT_FLOAT_EQ(text.left, letters.left);
    EXPECT_FLOAT_EQ(text.right, letters.right);
    EXPECT_FLOAT_EQ(text.top, letters.top);
    EXPECT_FLOAT_EQ(text.bottom, letters.bottom);
    EXPECT_LT(text.right, StoreOf(spaced.Text(), 1)->GetBoundingBox().right);
}

TEST(PhrasesStoreWrapper, TheBoxOfATurnedStoreIsOnThePage) {
    ContentPage page;
    page.Load("BT /F1 10 Tf 0 1 -1 0 200 100 Tm (upwards) Tj ET");
    auto store = StoreOf(page.Text(), 0);
    // The matrix sends a point x along the line and y above the baseline to (200 - y, 100 + x).
    // Ascenders therefore land left of 200 and descenders a little to its right, and the length of
    // the text shows in the top edge.
    const Math::Rectangle box = store->GetBoundingBox();
    // Text turned a quarter runs up the page from (200, 100), its glyphs to the left.
    EXPECT_LT(box.left, 195.0f);
    EXPECT_GT(box.right, 200.5f);
    EXPECT_NEAR(box.bottom, 100.0f, 0.01f);
    EXPECT_GT(box.top, 130.0f);
}

// CanAppend of runs placed against a store holding one run "ab" of Helvetica 10 at (100, 100).
TEST(PhrasesStoreWrapper, CanAppendCases) {
    ContentPage page;
    page.Load(
        "BT /F1 10 Tf 100 100 Td (ab) Tj (cd) Tj (c ) Tj (cdcdcd) Tj ET "
        "BT /F1 30 Tf 0 0 Td (cd) Tj ET");
    TextObject& text = page.Text(0);
    CPhrase& first = *text.GetRuns()[0];
    CPhrase& next = *text.GetRuns()[1];
    CPhrase& spaced = *text.GetRuns()[2];
    CPhrase& wide = *text.GetRuns()[3];
    CPhrase& large = *page.Text(1).GetRuns()[0];
    PhrasesStoreWrapper store(0);
    EXPECT_TRUE(store.CanAppend(large));  // an empty store takes anything
    store.Append(&first);
    const float right = store.GetBounds().right;
    const float g = RunSpaceWidth(next);
    const float h = store.GetBounds().Height();
    // Helvetica's space is 0.278 of the font size, so g should be 2.78 here; the limits below are
    // multiples of it and would mean little with a wrong width.
    ASSERT_GT(g, 2.7f);
    struct Case {
        const char* name;
        CPhrase& run;
        float x;
        float y;
        bool expected;
    };
    // The limits are strict, so the cases step 0.01 to either side of them. With g at 2.78 a run
    // must start less than 5.56 right of the store, or less than 2.78 if it brings its own closing
    // space, and less than 2.78 back into it. The run moved back by 15 is 10.56 wide and ends 4.44
    // short of the store's right edge. The baseline may shift by a twentieth of the height but not
    // by a fifth.
    const Case cases[] = {
        {"at the store's right", next, right, 100, true},
        {"just before two spaces", next, right + g + g - 0.01f, 100, true},
        {"at two spaces", next, right + g + g, 100, false},
        {"ending in a space, just before one space", spaced, right + g - 0.01f, 100, true},
        {"ending in a space, at one space", spaced, right + g, 100, false},
        {"starting just after a space back", wide, right - g + 0.01f, 100, true},
        {"starting a space back", wide, right - g, 100, false},
        {"ending left of the store's right", next, right - 15, 100, false},
        {"baseline a twentieth up", next, right, 100 + 0.05f * h, true},
        {"baseline a fifth up", next, right, 100 + 0.2f * h, false},
        {"baseline a fifth down", next, right, 100 - 0.2f * h, false},
        {"three times as high", large, right, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs are reused between cases, so each case sets both coordinates. Nothing is appended
        // in the loop, and the store keeps its single run throughout.
        c.run.SetPosition(Math::Point(c.x, c.y));
        EXPECT_EQ(store.CanAppend(c.run), c.expected);
    }
}

TEST(PhrasesStoreWrapper, AWideSpaceEndsAStore) {
    ContentPage page;
    // "i" is narrower than two spaces, "ab" wider.
    page.Load("BT /F1 10 Tf 100 100 Td (i) Tj ( ) Tj ET BT /F1 10 Tf 100 80 Td (ab) Tj ( ) Tj ET");
    // Both stores end in the same single space, so the text before it decides: "i" is 2.22 wide
    // and "ab" 11.12, against 5.56 for two spaces.
    EXPECT_TRUE(StoreOf(page.Text(0), 0)->EndsWithWideSpace());
    EXPECT_FALSE(StoreOf(page.Text(1), 0)->EndsWithWideSpace());
}

}  // namespace
}  // namespace Core
