/*
 * Loads small PDF content streams into a page, walks its elements and compares two short strings:
 * the wrappers made, with their ids, and the children left in the sequence. Walk holds all that
 * the extractor writes to and runs it in its constructor, so a test reads finished results.
 * Further checks tie single wrappers to the elements they stand for, in the sequence or among the
 * parts handed to the caller. The last test covers the extractor that gathers text alone.
 */
#include "engine/analysis/tables/objects_for_table_extractor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/tables/page_element_wrapper.h"
#include "engine/analysis/tables/phrases_store_wrapper.h"
#include "engine/analysis/tables/test_content_page.h"
#include "engine/analysis/tables/text_element_extractor.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/vector_image.h"

namespace Core {
namespace {

using Testing::ContentPage;

// The result of one walk of a page's elements.
struct Walk {
    std::vector<TextGroupMap> groups;
    ElementWrapperList wrappers;
    std::vector<std::unique_ptr<PageElement>> ownedParts;
    int32_t vectorWrappers = 0;

    // The extractor writes through pointers to the members above and ends with the constructor;
    // its results stay in Walk.
    explicit Walk(PageElementSequence& sequence) {
        ObjectsForTableExtractor extractor(&groups, &wrappers, &ownedParts, &vectorWrappers);
        extractor.VisitSequence(sequence);
    }

    // "V" for a vector wrapper, "E" for an element wrapper, "T" for a text store, with the id.
    std::string Kinds() const {
        std::string kinds;
        for (const auto& wrapper : wrappers) {
            if (!kinds.empty())
                kinds += ' ';
            if (dynamic_cast<VectorImageWrapper*>(wrapper.get()) != nullptr)
                kinds += 'V';
            else if (dynamic_cast<PageElementWrapper*>(wrapper.get()) != nullptr)
                kinds += 'E';
            else
                kinds += 'T';
            kinds += std::to_string(wrapper->id);
        }
        return kinds;
    }
};

// The kinds of the sequence's children: "p" path, "t" text object, "i" image.
std::string Children(const PageElementSequence& sequence) {
    std::string kinds;
    for (const auto& child : sequence.GetChildren()) {
        // Marked content is a nested sequence and shows as a question mark; listing its children
        // takes a call of its own.
        switch (child->GetType()) {
            case PageElement::kVectorImage:
                kinds += 'p';
                break;
            case PageElement::kTextObject:
                kinds += 't';
                break;
            case PageElement::kInlineImage:
                kinds += 'i';
                break;
            default:
                kinds += '?';
        }
    }
    return kinds;
}

// One grey pixel scaled to 10 by 10; q and Q keep the scaling away from the content after it.
constexpr const char* kInlineImage = "q 10 0 0 10 0 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID a\nEI Q ";

TEST(ObjectsForTableExtractor, AnEmptyPageGivesNoWrapperAndOneEmptyMap) {
    ContentPage page;
    Walk walk(page.Sequence());
    EXPECT_TRUE(walk.wrappers.empty());
    ASSERT_EQ(walk.groups.size(), 1u);
    EXPECT_TRUE(walk.groups[0].empty());
}

TEST(ObjectsForTableExtractor, TextBetweenGraphicsOpensAMapOnlyAfterTextWasFiled) {
    ContentPage page;
    page.Load(std::string("0 0 m 100 0 l S ") + kInlineImage +
              "BT /F1 10 Tf 10 100 Td (one) Tj ET BT /F1 10 Tf 10 80 Td (two) Tj ET " +
              kInlineImage + "BT /F1 10 Tf 10 60 Td (three) Tj ET");
    Walk walk(page.Sequence());
    EXPECT_EQ(walk.Kinds(), "V0 E1 T2 T3 E4 T5");
    // Graphics before the first text leave the first map open; the image between the texts
    // starts a second one.
    ASSERT_EQ(walk.groups.size(), 2u);
    // Both texts come under the same key, so the map has one entry with two stores.
    ASSERT_EQ(walk.groups[0].size(), 1u);
    EXPECT_EQ(walk.groups[0].begin()->second.size(), 2u);
    EXPECT_EQ(walk.groups[1].begin()->second.size(), 1u);
    EXPECT_EQ(walk.vectorWrappers, 1);
}

TEST(ObjectsForTableExtractor, SplitPartsReplaceThePathAndTheWalkGoesOnBehindThem) {
    ContentPage page;
    page.Load(std::string("0 0 m 100 0 l 100 50 l 50 80 l 0 50 l 0 0 l S ") + kInlineImage +
              "/P << /MCID 1 >> BDC 0 0 m 10 10 l 10 20 l S EMC");
    Walk walk(page.Sequence());
    // The first path became three, which moves the image to index 3 and the marked content to
    // index 4.
    ASSERT_EQ(Children(page.Sequence()), "pppi?");
    // One counter numbers the whole walk, nested content included: ids 4 to 6 are the parts inside
    // the marked content.
    EXPECT_EQ(walk.Kinds(), "V0 E1 V2 E3 V4 E5 V6");
    EXPECT_EQ(walk.vectorWrappers, 4);
    EXPECT_TRUE(walk.ownedParts.empty());
    // The parts inside the marked content replaced its path there.
    auto& marked = static_cast<PageElementSequence&>(*page.Sequence().GetChild(4));
    EXPECT_EQ(Children(marked), "ppp");
    // Each wrapper stands for an element of the rewritten sequence.
    EXPECT_EQ(static_cast<PageElementWrapper&>(*walk.wrappers[1]).element,
              page.Sequence().GetChild(1));
    EXPECT_EQ(static_cast<VectorImageWrapper&>(*walk.wrappers[6]).element, marked.GetChild(2));
}

TEST(ObjectsForTableExtractor, IsolatedRectanglesGoBeforeThePathLinePartsToTheCaller) {
    ContentPage page;
    page.Load(
        "0 0 m 10 20 20 20 30 0 c 100 100 20 10 re f "
        "0 0 m 100 0 l 50 50 l h 200 200 10 10 re f");
    Walk walk(page.Sequence());
    // A rectangle and its path, twice. The line part of the second path does not show here because
    // it went to ownedParts.
    EXPECT_EQ(Children(page.Sequence()), "pppp");
    // Outcome 4: the rectangle, then the path; outcome 6: the lines (owned by the caller),
    // then the rectangle and the path.
    EXPECT_EQ(walk.Kinds(), "V0 E1 V2 V3 E4");
    ASSERT_EQ(walk.ownedParts.size(), 1u);
    EXPECT_EQ(static_cast<VectorImageWrapper&>(*walk.wrappers[2]).element,
              walk.ownedParts[0].get());
    // Wrapper 0 is the first path's rectangle, which took index 0 and pushed its path to 1.
    EXPECT_EQ(static_cast<VectorImageWrapper&>(*walk.wrappers[0]).element,
              page.Sequence().GetChild(0));
    // The two inserted rectangles moved the second path from index 1 to 3.
    EXPECT_EQ(static_cast<PageElementWrapper&>(*walk.wrappers[4]).element,
              page.Sequence().GetChild(3));
    // The geometry comes from the cut-out part alone, hence a single rectangle and nothing of the
    // curve.
    EXPECT_EQ(static_cast<VectorImageWrapper&>(*walk.wrappers[0]).geometry.rectangles.size(), 1u);
}

TEST(ObjectsForTableExtractor, StoresOfOneTextObjectShareItsId) {
    ContentPage page;
    page.Load("BT /F1 10 Tf 10 100 Td (left) Tj 200 0 Td (right) Tj ET");
    Walk walk(page.Sequence());
    // The second string starts 200 to the right of the first one's start. The two land in separate
    // stores, which share the id drawn for their text object.
    EXPECT_EQ(walk.Kinds(), "T0 T0");
}

TEST(TextElementExtractor, GroupsTheTextAlsoInMarkedContentAndNothingElse) {
    ContentPage page;
    page.Load(std::string("0 0 m 100 0 l S ") + kInlineImage +
              "BT /F1 10 Tf 10 100 Td (one) Tj ET /Span << /MCID 2 >> BDC "
              "BT /F1 10 Tf 0 1 -1 0 50 50 Tm (two) Tj ET EMC");
    TextGroupMap group;
    TextElementExtractor extractor(&group);
    page.Sequence().Accept(extractor);
    // The second text is turned by 90 degrees and gets a key of its own, so each pool holds one
    // store.
    ASSERT_EQ(group.size(), 2u);
    for (const auto& [key, pool] : group) {
        ASSERT_EQ(pool.size(), 1u);
        EXPECT_EQ(pool[0]->id, 0);
    }
    // The children are as loaded: path, image, text object, marked content.
    EXPECT_EQ(Children(page.Sequence()), "pit?");
}

}  // namespace
}  // namespace Core
