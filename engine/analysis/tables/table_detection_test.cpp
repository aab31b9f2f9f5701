#include "engine/analysis/tables/table_detection.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/analysis/tables/base_table_regions.h"
#include "engine/analysis/tables/layer_finder_test_support.h"
#include "engine/analysis/tables/objects_for_table_extractor.h"
#include "engine/analysis/tables/test_content_page.h"
#include "engine/page/elements/page_element_sequence.h"

namespace Core {
namespace {

using Testing::GridSegments;
using Testing::WrapperPage;

std::shared_ptr<Table> TableOf(std::initializer_list<PageElement*> elements) {
    auto table = std::make_shared<Table>(Math::Point(0, 0));
    table->AddChild(std::make_shared<Cell>(Math::Rectangle(0, 10, 10, 0), ElementRefSet(elements),
                                           std::make_shared<OneParamBorder>(BorderParams()),
                                           CellBackground()));
    return table;
}

TEST(FindTableAnchorTest, Cases) {
    WrapperPage page;
    const auto a = page.Vector(0, 0, 100, 10);
    const auto b = page.Vector(0, 20, 100, 30);
    page.Other(10, 22, 20, 28);  // over b
    const auto c = page.Vector(0, 40, 100, 50);
    EXPECT_EQ(FindTableAnchor(TableOf({}), page.objects), nullptr);
    EXPECT_EQ(FindTableAnchor(TableOf({a->element, c->element}), page.objects), a->element)
        << "nothing overlaps a passed image: the first";
    EXPECT_EQ(FindTableAnchor(TableOf({a->element, b->element, c->element}), page.objects),
              b->element)
        << "a later object over a passed image ends the search there";
    EXPECT_EQ(FindTableAnchor(TableOf({c->element}), page.objects), c->element);
}

TEST(DetectTablesTest, AnchorsNewTablesAndTheirNestedOnes) {
    PageElementSequence content;
    WrapperPage page;
    const auto outer = page.Geometry({GridSegments({0, 100, 200}, {0, 100, 200}), {}, {}, {}},
                                     VectorImage::Stroke, nullptr, Color::MakeGray(0), &content);
    const auto inner = page.Geometry({GridSegments({10, 40, 70}, {110, 140, 170}), {}, {}, {}},
                                     VectorImage::Stroke, nullptr, Color::MakeGray(0), &content);
    TableList tables;
    auto before = TableOf({});
    PageElement* mark = inner->element;
    before->SetSource(mark);
    tables.push_back(before);
    DetectTables(page.objects, tables, content, {});
    ASSERT_EQ(tables.size(), 2u) << "the nested table is not listed";
    EXPECT_EQ(tables[0], before);
    EXPECT_EQ(tables[0]->GetSource(), mark) << "tables there before are left alone";
    EXPECT_EQ(tables[1]->GetSource(), outer->element);
    TableList nested;
    CollectNestedTables(*tables[1], nested);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0]->GetSource(), inner->element);
    EXPECT_EQ(content.size(), 2u) << "all ruling was used";
}

// A box closed with "h" after a table's lines in the same path stays apart from the table: its
// close runs back to its own first corner, not along y = 0 to the table's.
TEST(DetectTablesTest, ABoxClosedAfterATablesLinesStaysApart) {
    Testing::ContentPage page;
    PageElementSequence& content = page.Load(
        "0 0 m 200 0 l 0 100 m 200 100 l 0 0 m 0 100 l 100 0 m 100 100 l 200 0 m 200 100 l "
        "300 0 m 300 20 l 360 20 l 360 0 l h S");
    std::vector<TextGroupMap> groups;
    ElementWrapperList wrappers;
    std::vector<std::unique_ptr<PageElement>> ownedParts;
    int32_t vectorWrappers = 0;
    ObjectsForTableExtractor(&groups, &wrappers, &ownedParts, &vectorWrappers)
        .VisitSequence(content);
    TableList tables;
    DetectTables(wrappers, tables, content, groups);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->GetPosition(), Math::Rectangle(0, 100, 200, 0));
    std::vector<Math::Rectangle> cells;
    tables[0]->CollectCellRectangles(cells);
    EXPECT_EQ(cells.size(), 2u);
    // The box is refused and drawn again as its ring, before the path.
    ASSERT_EQ(content.size(), 2u);
    std::vector<Math::Point> points;
    static_cast<const VectorImage*>(content.GetChild(0))->GetPath()->CollectPoints(points);
    EXPECT_EQ(points,
              (std::vector<Math::Point>{{300, 20}, {360, 20}, {360, 0}, {300, 0}, {300, 20}}));
}

// The tables of a slide 362.83 by 272.13 drawn on a white fill the size of the page, with a
// dashed frame round a picture standing in its lower right corner, as slide themes draw them.
TableList SlideTables(const std::string& background, const std::string& more) {
    Testing::ContentPage page;
    PageElementSequence& content = page.Load(
        "1 g " + background +
        " 0.95 g 0 G 0.4 w [3 3] 0 d 221.1 0 141.73 158.75 re B [] 0 d "
        "0 g BT /F1 11 Tf 28 240 Td (New commands and environments) Tj 0 -40 Td (The image "
        "will be anchored here) Tj 0 -60 Td (You can print the title page) Tj ET " +
        more);
    std::vector<TextGroupMap> groups;
    ElementWrapperList wrappers;
    std::vector<std::unique_ptr<PageElement>> ownedParts;
    int32_t vectorWrappers = 0;
    ObjectsForTableExtractor extractor(&groups, &wrappers, &ownedParts, &vectorWrappers);
    extractor.SetPageBox(Math::Rectangle(0, 272.13f, 362.83f, 0));
    extractor.VisitSequence(content);
    TableList tables;
    DetectTables(wrappers, tables, content, groups);
    return tables;
}

// The page's background fill is the paper, not ruling: with the frame it made a table of the
// whole page, in front of which nothing of the slide could be seen.
TEST(DetectTablesTest, APageBackgroundAndAFrameInItsCornerMakeNoTable) {
    for (const std::string background :
         {"0 0 362.83 272.13 re f", "0 0 m 362.83 0 l 362.83 272.13 l 0 272.13 l h f",
          "-72 -72 506.83 416.13 re f"}) {
        SCOPED_TRACE(background);
        EXPECT_EQ(SlideTables(background, "").size(), 0u);
    }
}

TEST(DetectTablesTest, ARuledTableOnAPageBackgroundIsStillFound) {
    // Three rows of two cells, ruled by a stroked grid, each cell holding a word.
    const std::string grid =
        "0 G 0.5 w 28 20 m 188 20 l 28 45 m 188 45 l 28 70 m 188 70 l 28 95 m 188 95 l "
        "28 20 m 28 95 l 108 20 m 108 95 l 188 20 m 188 95 l S "
        "BT /F1 9 Tf 32 78 Td (Region) Tj 80 0 Td (Sales) Tj -80 -25 Td (North) Tj 80 0 Td (120) "
        "Tj -80 -25 Td (South) Tj 80 0 Td (98) Tj ET";
    for (const std::string background :
         {"0 0 362.83 272.13 re f", "0 0 m 362.83 0 l 362.83 272.13 l 0 272.13 l h f"}) {
        SCOPED_TRACE(background);
        const TableList tables = SlideTables(background, grid);
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0]->GetPosition(), Math::Rectangle(28, 95, 188, 20));
        std::vector<Math::Rectangle> cells;
        tables[0]->CollectCellRectangles(cells);
        EXPECT_EQ(cells.size(), 6u);
    }
}

TEST(FindBaseTableRegionsTest, RefusedStripOfAUsedPathIsDrawnAgain) {
    PageElementSequence content;
    WrapperPage page;
    // One path: a ruled 2 x 2 table and, apart, a single box, which is no table.
    VectorImageGeometry geometry;
    geometry.segments = GridSegments({0, 10, 20}, {0, 10, 20});
    for (const Math::Segment& s : GridSegments({100, 120}, {0, 10})) {
        geometry.segments.push_back(s);
    }
    const auto path =
        page.Geometry(geometry, VectorImage::Stroke, nullptr, Color::MakeGray(0), &content);
    TableList tables;
    ElementLayer group{path};
    FindBaseTableRegions(group, tables, content, {});
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(content.size(), 2u);
    EXPECT_EQ(content.GetChild(1), path->element) << "the new path stands before its source";
    const auto* ring = dynamic_cast<const VectorImage*>(content.GetChild(0));
    ASSERT_NE(ring, nullptr);
    std::vector<Math::Point> points;
    ring->GetPath()->CollectPoints(points);
    // Top left to right, down, bottom right to left, up: one polyline of the ring.
    EXPECT_EQ(points,
              (std::vector<Math::Point>{{100, 10}, {120, 10}, {120, 0}, {100, 0}, {100, 10}}));
}

TEST(FindBaseTableRegionsTest, NonFiniteGeometryIsLeftOut) {
    PageElementSequence content;
    WrapperPage page;
    const auto grid = page.Geometry({GridSegments({0, 10, 20}, {0, 10, 20}), {}, {}, {}},
                                    VectorImage::Stroke, nullptr, Color::MakeGray(0), &content);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto crafted =
        page.Geometry({{{{nan, 5}, {10, 5}}}, {Math::Rectangle(0, inf, 10, 0)}, {{5, nan}}, {}},
                      VectorImage::Stroke, nullptr, Color::MakeGray(0), &content);
    TableList tables;
    FindBaseTableRegions(ElementLayer{grid, crafted}, tables, content, {});
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->GetCellElements(), ElementRefSet{grid->element});
}

}  // namespace
}  // namespace Core
