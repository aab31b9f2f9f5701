/*
 * Checks the layout with stand-alone page objects that have only a name, a box and a flowing flag,
 * and compares the resulting lists as strings of names. Some tests call single steps of the
 * analyser to see the state between them, others run the whole analysis and read the table. The
 * expected strings fix the order of the objects as well as which list they land in.
 */
#include "convert/word/text_layers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "convert/word/main_content_table.h"

namespace Converter::WordConverter {
namespace {

// A page object with a name, a box and whether it flows.
class Placed final : public ExtractedObject {
public:
    Placed(std::string name, const Math::Rectangle& box, bool flowing)
        : name(std::move(name)), box_(box), flowing_(flowing) {}
    bool IsFlowingText() const override { return flowing_; }
    // Lasting: the object reports itself as not flowing from then on, so objects that have been
    // through an analysis are not fit for reuse as fresh text.
    void ExcludeFromFlow() override { flowing_ = false; }
    void Write(WriteContext&, int32_t) override {}
    Math::Rectangle GetBoundingBox() const override { return box_; }

    std::string name;

private:
    Math::Rectangle box_;
    bool flowing_;
};

// Boxes as left, top, right, bottom in centimetres, y down.
std::shared_ptr<ExtractedObject> Text(const std::string& name, float l, float t, float r, float b) {
    return std::make_shared<Placed>(name, Math::Rectangle(l, t, r, b), true);
}
std::shared_ptr<ExtractedObject> Picture(const std::string& name, float l, float t, float r,
                                         float b) {
    return std::make_shared<Placed>(name, Math::Rectangle(l, t, r, b), false);
}

// The cast is unchecked and holds because the groups in these tests contain only Placed objects.
// An empty group gives an empty string.
std::string Names(const ObjectGroup& group) {
    std::string out;
    for (const auto& object : group)
        out += (out.empty() ? "" : " ") + static_cast<const Placed&>(*object).name;
    return out;
}

const Math::Rectangle kPage(0, 0, 21, 29.7f);

TEST(TextLayers, ObjectsFlowOrFloatBehindOrInFrontByWhatCoversWhat) {
    // The sizes decide the cases with two texts: small covers 3 by 1 = 3 and big 10 by 6 = 60, so
    // small leaves the flow on whichever side it lies. The equal texts cover 4 by 2 = 8 each, and
    // the tie takes the top one. In the last case narrow is 3.2 - 2 = 1.2 wide, and edge stays
    // because a box exactly as wide as the page does not cross it.
    const struct {
        const char* name;
        ObjectGroup objects;  // in drawing order
        std::string flow;
        std::string behind;
        std::string inFront;
    } cases[] = {
        {"texts that overlap nothing all flow, in reverse drawing order",
         {Text("a", 2, 2, 10, 3), Text("b", 2, 4, 10, 5), Text("c", 2, 6, 10, 7)},
         "c b a",
         "",
         ""},
        {"a picture alone goes in front",
         {Picture("p", 2, 2, 5, 5), Text("a", 2, 6, 10, 7)},
         "a",
         "",
         "p"},
        {"text over a picture: the picture goes behind",
         {Picture("p", 2, 2, 8, 8), Text("a", 3, 3, 10, 4)},
         "a",
         "p",
         ""},
        {"a picture over text goes in front",
         {Text("a", 3, 3, 10, 4), Picture("p", 2, 2, 8, 8)},
         "a",
         "",
         "p"},
        {"the smaller of two texts drawn first goes behind",
         {Text("small", 3, 3, 6, 4), Text("big", 2, 2, 12, 8)},
         "big",
         "small",
         ""},
        {"the smaller of two texts drawn later goes in front",
         {Text("big", 2, 2, 12, 8), Text("small", 3, 3, 6, 4)},
         "big",
         "",
         "small"},
        {"of two equal texts the later goes in front",
         {Text("first", 2, 2, 6, 4), Text("later", 3, 3, 7, 5)},
         "first",
         "",
         "later"},
        {"touching boxes do not overlap",
         {Picture("p", 2, 2, 8, 3), Text("a", 2, 3, 8, 4)},
         "a",
         "",
         "p"},
        {"a picture uncovered by a picture follows it in front, the deeper one first",
         {Picture("low", 2, 2, 8, 8), Picture("high", 3, 3, 9, 9), Text("a", 2, 12, 8, 13)},
         "a",
         "",
         "low high"},
        {"text beyond the page's edge or narrower than 1.27 cm floats in front",
         {Text("out", -0.5f, 2, 8, 3), Text("narrow", 2, 5, 3.2f, 6), Text("edge", 0, 8, 21, 9)},
         "edge",
         "",
         "out narrow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectGroup behind;
        ObjectGroup inFront;
        float progress = 0;
        MainContentTable table(&progress, 0.1f, nullptr, nullptr);
        PageLayoutAnalyser analyser(&c.objects, &behind, &inFront, &table, kPage);
        // Only these two steps are run, because SplitIntoRows would empty the flow list that is
        // compared below.
        analyser.DisableUnflowableText();
        analyser.BuildTextLayers();
        EXPECT_EQ(Names(analyser.Flow()), c.flow);
        EXPECT_EQ(Names(behind), c.behind);
        EXPECT_EQ(Names(inFront), c.inFront);
    }
}

TEST(TextLayers, AnEmptyPageGivesTheTableNoRow) {
    const ObjectGroup objects;
    ObjectGroup behind;
    ObjectGroup inFront;
    float progress = 0;
    MainContentTable table(&progress, 0.1f, nullptr, nullptr);
    // The analyser is a temporary that ends with this statement; the table can still be read
    // because it belongs to the test.
    PageLayoutAnalyser(&objects, &behind, &inFront, &table, kPage).Analyse();
    EXPECT_TRUE(table.Rows().empty());
}

TEST(TextLayers, WhatLiesWhollyOffThePageIsNotWritten) {
    // A slide's content kept far beyond its edges, one object across the edge and one on it.
    const ObjectGroup objects = {Text("on", 2, 2, 10, 3),
                                 Picture("far", 77, -64, 78, -63),
                                 Text("far text", 76, -62, 81, -61),
                                 Picture("across", 19, 28, 25, 31),
                                 Picture("left", -5, 2, -1, 3),
                                 Text("below", 2, 30, 10, 31)};
    ObjectGroup behind;
    ObjectGroup inFront;
    float progress = 0;
    MainContentTable table(&progress, 0.1f, nullptr, nullptr);
    PageLayoutAnalyser analyser(&objects, &behind, &inFront, &table, kPage);
    // On a page 21 by 29.7, far and far text start right of 21, left ends at -1 and below starts
    // at 30, so all four are dropped. The picture across spans 19 to 25, which meets the page, so
    // it is kept and floats.
    analyser.Analyse();
    std::string written;
    for (const ObjectGroup* group : {&behind, &inFront})
        written += Names(*group) + "|";
    for (const auto& row : table.Rows()) {
        for (size_t i = 0; i < row.CellCount(); ++i) {
            for (size_t j = 0; j < row.GetCell(i).ObjectCount(); ++j)
                written += static_cast<const Placed&>(*row.GetCell(i).GetObject(j)).name + " ";
        }
    }
    // The bars end the behind list and the in-front list: nothing is behind, across is in front,
    // and on is the one object in the table's cells.
    EXPECT_EQ(written, "|across|on ");
}

TEST(TextLayers, FlowingTextIsCutIntoRowsAndColumns) {
    // Two columns of two paragraphs; a title over both; a line touching the title's bottom
    // joins its row; in the left column a paragraph overlapping the one above it goes behind.
    const ObjectGroup objects = {Text("title", 2, 2, 19, 3),   Text("touch", 2, 3, 8, 3.5f),
                                 Text("l1", 2, 5, 9, 7),       Text("l2", 2, 7.5f, 9, 9),
                                 Text("r1", 11, 5, 19, 6),     Text("r2", 11, 8, 19, 9),
                                 Text("l3", 2, 8.5f, 6, 12.0f)};
    ObjectGroup behind;
    ObjectGroup inFront;
    float progress = 0;
    MainContentTable table(&progress, 0.1f, nullptr, nullptr);
    PageLayoutAnalyser analyser(&objects, &behind, &inFront, &table, kPage);
    analyser.DisableUnflowableText();
    // The title and the touching line share only the edge at 3, which is no overlap for the
    // layers, so both stay isolated and flow. The same edge does join them when rows are cut.
    analyser.BuildTextLayers();
    // l3 over l2: the smaller (l2, 10.5 cm²) drawn first goes behind; l3 (14 cm²) flows.
    EXPECT_EQ(Names(behind), "l2");
    // The flow list: the isolated texts in reverse drawing order, then l3.
    EXPECT_EQ(Names(analyser.Flow()), "r2 r1 l1 touch title l3");
    analyser.SplitIntoRows();
    EXPECT_TRUE(analyser.Flow().empty());
    // A band that grew moves to the end, the newest object first: l1 takes r1's band, the
    // title the touching line's, l3 r2's.
    ASSERT_EQ(analyser.Rows().size(), 3u);
    // The rows span 5 to 7, 2 to 3.5 and 8 to 12, so no two of them meet.
    EXPECT_EQ(Names(analyser.Rows()[0]), "l1 r1");
    EXPECT_EQ(Names(analyser.Rows()[1]), "title touch");
    EXPECT_EQ(Names(analyser.Rows()[2]), "l3 r2");
    // Columns come from the horizontal spans: 2 to 9 and 11 to 19 stay apart and give two cells,
    // while 2 to 8 lies within the title's 2 to 19 and gives one. SortRows is not called here, so
    // the table rows are checked in the order of the bands.
    analyser.SplitRowsIntoColumns();
    ASSERT_EQ(table.Rows().size(), 3u);
    EXPECT_EQ(table.Rows()[0].CellCount(), 2u);
    EXPECT_EQ(table.Rows()[1].CellCount(), 1u);
    EXPECT_EQ(table.Rows()[2].CellCount(), 2u);
}

TEST(TextLayers, InAColumnAnObjectMeetingAnEarlierOneGoesBehind) {
    ObjectGroup column = {Text("a", 2, 2, 9, 4), Text("b", 2, 4, 9, 6), Text("c", 2, 7, 9, 8),
                          Text("d", 2, 7.5f, 9, 9)};
    ObjectGroup behind;
    ObjectGroup inFront;
    // The constructor copies the page's list, so it needs a valid one even though
    // MoveColumnOverlaps works only on the group it is given.
    const ObjectGroup none;
    float progress = 0;
    MainContentTable table(&progress, 0.1f, nullptr, nullptr);
    PageLayoutAnalyser(&none, &behind, &inFront, &table, kPage).MoveColumnOverlaps(column);
    // b touches a, d overlaps c.
    EXPECT_EQ(Names(column), "a c");
    // Once b is gone, c is compared with a alone, and 7 lies below 4, so c stays. Then d, starting
    // at 7.5, meets c, which ends at 8.
    EXPECT_EQ(Names(behind), "b d");
}

TEST(TextLayers, BandsMergeWithEveryBandTheyMeetTouchingIncluded) {
    std::list<ObjectBand> bands;
    InsertBand(bands, {0, 1, {Text("a", 0, 0, 1, 1)}});
    InsertBand(bands, {3, 4, {Text("b", 0, 0, 1, 1)}});
    InsertBand(bands, {6, 7, {Text("c", 0, 0, 1, 1)}});
    // Touches a's high end and reaches into b: all three of a, b and the new one meet.
    InsertBand(bands, {1, 3.5f, {Text("n", 0, 0, 1, 1)}});
    // The new band 1 to 3.5 takes a and becomes 0 to 3.5, then takes b and becomes 0 to 4. It
    // stops short of c at 6, so c keeps its place and the merged band follows it.
    const std::vector<ObjectGroup> groups = BandsToGroups(bands);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(Names(groups[0]), "c");
    EXPECT_EQ(Names(groups[1]), "n a b");
    EXPECT_FLOAT_EQ(bands.back().low, 0.0f);
    EXPECT_FLOAT_EQ(bands.back().high, 4.0f);
}

}  // namespace
}  // namespace Converter::WordConverter
