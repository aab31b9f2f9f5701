/*
 * Checks the path from a recognised table to a converter's grid, and the page matrix that path
 * depends on. Small helpers build tables from boxes in page space, and a minimal extractor
 * subclass with a box-only text extractor runs them through CreateTableObject. The expected
 * numbers follow from the page size, the rotation and the unit factor given to GetPageTransform.
 * The matrix and the rotation reach the extractor as separate arguments, so a test on a turned
 * page has to pass the same angle to both.
 */
#include "convert/preprocessing/table_extractor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "convert/preprocessing/page_transform.h"
#include "convert/preprocessing/text_object.h"
#include "engine/analysis/tables/cell_border.h"
#include "engine/analysis/tables/test_text_blocks.h"

namespace Converter::Preprocessing {
namespace {

using Core::Testing::BoxBlock;

// Each block becomes a text object with the block's box under the transform, top the upper
// edge; a block at 45 degrees becomes something else.
class BoxText {
public:
    struct Picture : TextObject {
        using TextObject::TextObject;
    };
    std::shared_ptr<TextObject> Extract(const TextRange& range, const Math::Matrix& transform,
                                        int32_t) const {
        Math::Rectangle box = range.block->GetBoundingBox();
        transform.TransformRectangle(box);
        // Output y grows downward, so the edges trade places to make top the smaller y. A block
        // from 10 to 20 on a 100 point page lands at 80 to 90, and its top must read 80 for the
        // sort in AssignCellText.
        std::swap(box.bottom, box.top);
        if (range.block->GetAngle() == 45.0f)
            return nullptr;
        return std::make_shared<TextObject>(TextObjectParams{box, 0, false});
    }
};

using Grid = TableObject<TextObject>;

// The smallest concrete extractor: it copies the four border sides and the spans into the record
// and leaves grid building to the base class.
class GridExtractor final : public TableExtractor<Grid, TextObject, BoxText> {
public:
    GridExtractor() : TableExtractor(std::make_shared<BoxText>()) {}
    void ApplyCellFormat(Grid& object, Core::Cell& cell, const CellPosition& position,
                         const Math::Matrix& transform, int32_t rotation) override {
        // FillCells stores the record before it calls this method, so the place is filled and
        // within the grid here.
        auto& record = *object.cells[position.firstRow][position.firstColumn];
        for (int32_t side = 0; side < 4; ++side)
            SetBorderSide(*cell.GetBorder(), record, side, transform, rotation);
        // Positions are indices of edges, not of rows, so their difference is the span: a cell
        // from edge 0 to edge 2 covers two rows.
        record.rowSpan = position.endRow - position.firstRow;
        record.columnSpan = position.endColumn - position.firstColumn;
        ++formats;
    }
    // Counts the calls, which lets a test tell that no cell was skipped on the way.
    int formats = 0;
};

// A cell of the box (left, bottom, right, top in page space), its left side ruled 1 pt red.
std::shared_ptr<Core::Cell> Cell(float l, float b, float r, float t) {
    Core::BorderParams none;
    Core::BorderParams line{1, 0xFF0000, 1.0f};
    // The rectangle takes left, top, right, bottom, so t goes before b here although the helper's
    // own parameters run the other way. The border sides follow the same order, which puts the
    // ruled line at index 0.
    return std::make_shared<Core::Cell>(
        Math::Rectangle(l, t, r, b), Core::ElementRefSet{},
        std::make_shared<Core::EachSideParamsBorder>(line, none, none, none),
        Core::CellBackground{});
}

std::unique_ptr<Core::Table> TableOf(const std::vector<std::shared_ptr<Core::Cell>>& cells) {
    auto table = std::make_unique<Core::Table>(Math::Point(0, 0));
    for (const auto& cell : cells)
        table->AddChild(cell);
    // Has to follow the last AddChild: CreateTableObject takes the outer rectangle from the
    // table's own position, not from the cells.
    table->UpdateBounds();
    return table;
}

const Math::Matrix kCentimetres =
    GetPageTransform(Math::Rectangle(0, 792, 612, 0), 0, kCentimetresPerPoint, 1.0f);

// The cells are 72 by 36 points and start 72 points from the left and the top. Neighbours share
// edges, and a std::set merges only equal floats, so the counts also show that a shared edge comes
// out identical from both cells.
TEST(TableExtractorTest, ATwoByThreeTableMakesThreeRowAndFourColumnEdges) {
    std::vector<std::shared_ptr<Core::Cell>> cells;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            cells.push_back(Cell(72.0f * (c + 1), 720.0f - 36.0f * (r + 1), 72.0f * (c + 2),
                                 720.0f - 36.0f * r));
    const auto table = TableOf(cells);
    GridExtractor extractor;
    const auto grid = extractor.CreateTableObject(*table, kCentimetres, 0);
    ASSERT_EQ(grid->rowCount, 2);
    ASSERT_EQ(grid->columnCount, 3);
    // 72 points (an inch) from the top and the left, in centimetres.
    const float rows[] = {2.54f, 3.81f, 5.08f};
    const float columns[] = {2.54f, 5.08f, 7.62f, 10.16f};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(grid->rowEdges[i], rows[i], 1e-4f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(grid->columnEdges[i], columns[i], 1e-4f);
    // CreateTableObject swaps bottom and top after the transform, so the smaller y is expected in
    // top.
    EXPECT_NEAR(grid->rectangle.top, 2.54f, 1e-4f) << "the upper edge";
    EXPECT_NEAR(grid->rectangle.bottom, 5.08f, 1e-4f);
    for (const auto& row : grid->cells)
        for (const auto& cell : row) {
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->rowSpan, 1);
            EXPECT_EQ(cell->columnSpan, 1);
            EXPECT_TRUE(cell->borders[0].present);
            EXPECT_FALSE(cell->borders[1].present);
            // A 1 pt line is 0.0352777 cm.
            EXPECT_FLOAT_EQ(cell->borders[0].width, 0.0352777f);
            EXPECT_EQ(cell->borders[0].colour, 0xFF0000);
        }
    EXPECT_EQ(extractor.formats, 6);
}

// The column edges are 0, 5, 10 and 20 and the row edges 0, 10 and 20. The tall cell and the later
// one both start at row 0, column 0, where the second record replaces the first.
TEST(TableExtractorTest, SpannedPlacesStayEmptyAndALaterCellAtTheSameCornerWins) {
    // A cell over both rows on the left, two cells on the right; then one more at the left
    // cell's corner.
    auto tall = Cell(0, 0, 10, 20);
    auto later = Cell(0, 10, 5, 20);
    const auto table = TableOf({tall, Cell(10, 10, 20, 20), Cell(10, 0, 20, 10), later});
    // The table is already built, but text is read only in CreateTableObject, so a block added now
    // still counts.
    later->textBlocks.push_back(BoxBlock(1, 12, 4, 18));
    GridExtractor extractor;
    const auto grid = extractor.CreateTableObject(
        *table, GetPageTransform(Math::Rectangle(0, 20, 20, 0), 0, 1.0f, 1.0f), 0);
    ASSERT_EQ(grid->rowCount, 2);
    ASSERT_EQ(grid->columnCount, 3);
    ASSERT_NE(grid->cells[0][0], nullptr);
    // The tall cell would have a span of 2 here, so 1 tells the two records apart.
    EXPECT_EQ(grid->cells[0][0]->rowSpan, 1) << "the later cell";
    EXPECT_EQ(grid->cells[0][0]->textObjects.size(), 1u);
    // The tall cell reaches into this row, but a record stands only at its cell's upper left
    // corner.
    EXPECT_EQ(grid->cells[1][0], nullptr);
    EXPECT_NE(grid->cells[0][2], nullptr);
    EXPECT_NE(grid->cells[1][2], nullptr);
}

TEST(TableExtractorTest, OnATurnedPageEachSideReadsTheSideThatShowsThere) {
    const int32_t expected[][4] = {
        // rotation 0, 90, 180, 270: which stored side shows as left, top, right, bottom
        {0, 1, 2, 3},
        {3, 0, 1, 2},
        {2, 3, 0, 1},
        {1, 2, 3, 0}};
    for (int turn = 0; turn < 4; ++turn) {
        for (int side = 0; side < 4; ++side) {
            using Extractor = TableExtractor<Grid, TextObject, BoxText>;
            // For side 0 at 90 degrees the sum is 0 - 1 = -1; adding 4 after the remainder keeps
            // the index in range and gives 3.
            EXPECT_EQ(Extractor::BorderSideOnPage(side, turn * 90), expected[turn][side]);
        }
    }
    // Other angles count as the nearest quarter turn.
    EXPECT_EQ((TableExtractor<Grid, TextObject, BoxText>::BorderSideOnPage(0, 100)), 3);
    // Minus 90 is -1 quarter turns, so side 0 reads side 1, the same as at 270 degrees.
    EXPECT_EQ((TableExtractor<Grid, TextObject, BoxText>::BorderSideOnPage(0, -90)), 1);

    // The left line of a cell on a page turned 90 degrees is its top.
    const auto table = TableOf({Cell(0, 0, 10, 20)});
    GridExtractor extractor;
    const auto grid = extractor.CreateTableObject(
        *table, GetPageTransform(Math::Rectangle(0, 20, 10, 0), 90, 1.0f, 1.0f), 90);
    const auto& cell = grid->cells.at(0).at(0);
    EXPECT_FALSE(cell->borders[0].present);
    // Side 1 at 90 degrees reads stored side 1 - 1 = 0, the ruled one; the other three read sides
    // without a line.
    EXPECT_TRUE(cell->borders[1].present);
    EXPECT_FALSE(cell->borders[2].present);
    EXPECT_FALSE(cell->borders[3].present);
}

TEST(TableExtractorTest, CellTextGoesFromTheLowestBlockUpAndPicturesAreLeftOut) {
    auto cell = Cell(0, 0, 100, 100);
    // The upright blocks are listed from the top of the page down, the reverse of the expected
    // result, so the order must come from the sort. The last block is turned by 45 degrees and
    // yields no text object.
    cell->textBlocks = {BoxBlock(10, 80, 90, 90), BoxBlock(10, 50, 90, 60),
                        BoxBlock(10, 10, 90, 20), BoxBlock(10, 30, 90, 40, 45.0f)};
    const auto table = TableOf({cell});
    GridExtractor extractor;
    const auto grid = extractor.CreateTableObject(
        *table, GetPageTransform(Math::Rectangle(0, 100, 100, 0), 0, 1.0f, 1.0f), 0);
    const auto& texts = grid->cells.at(0).at(0)->textObjects;
    ASSERT_EQ(texts.size(), 3u);
    // Output y grows downward: the bottom block has the greatest top.
    EXPECT_FLOAT_EQ(texts[0]->GetBounds().top, 80);
    EXPECT_FLOAT_EQ(texts[1]->GetBounds().top, 40);
    EXPECT_FLOAT_EQ(texts[2]->GetBounds().top, 10);
}

// With no edges the counts are 0 - 1 = -1, not 0, so code that loops over or allocates by them
// must allow for a negative value. InitCellMatrix returns early on it and leaves the cells empty.
TEST(TableExtractorTest, ATableWithoutCellsHasNoGrid) {
    Core::Table table(Math::Point(5, 5));
    GridExtractor extractor;
    const auto grid = extractor.CreateTableObject(table, kCentimetres, 0);
    EXPECT_EQ(grid->rowCount, -1);
    EXPECT_EQ(grid->columnCount, -1);
    EXPECT_TRUE(grid->cells.empty());
}

TEST(PageTransformTest, PagesMapToTheirShownSizeFromTheUpperLeftCorner) {
    struct Case {
        int32_t rotation;
        float factor;
        float width;
        float height;
    };
    // The sizes are points times the factor: 612 x 0.0352777 = 21.59 and 792 / 66 = 12. A quarter
    // turn swaps width and height, a half turn does not.
    const Case cases[] = {{0, kCentimetresPerPoint, 21.59f, 27.94f},
                          {90, kCentimetresPerPoint, 27.94f, 21.59f},
                          {270, kCentimetresPerPoint, 27.94f, 21.59f},
                          {180, kCentimetresPerPoint, 21.59f, 27.94f},
                          {0, kHtmlInchesPerPoint, 9.2727f, 12.0f}};
    for (const Case& c : cases) {
        // Names the rotation in a failure message, since the checks below are shared by the cases.
        SCOPED_TRACE(c.rotation);
        const Math::Matrix transform =
            GetPageTransform(Math::Rectangle(0, 792, 612, 0), c.rotation, c.factor, 1.0f);
        Math::Tetragon corners(Math::Rectangle(0, 792, 612, 0));
        transform.TransformTetragon(corners);
        const Math::Rectangle box = corners.GetBoundingRectangle();
        EXPECT_NEAR(box.left, 0, 1e-4f);
        // The bounding rectangle keeps the smaller y in bottom, so the upper edge of the shown
        // page is read there and its height in top.
        EXPECT_NEAR(box.bottom, 0, 1e-4f);
        EXPECT_NEAR(box.right, c.width, 1e-3f);
        EXPECT_NEAR(box.top, c.height, 1e-3f);
    }
    // On an unturned page the upper left corner is the origin and y grows downward.
    const Math::Matrix plain =
        GetPageTransform(Math::Rectangle(0, 792, 612, 0), 0, kCentimetresPerPoint, 1.0f);
    Math::Point top(0, 792);
    plain.TransformPoint(top);
    EXPECT_NEAR(top.y, 0, 1e-4f);
    Math::Point low(0, 0);
    plain.TransformPoint(low);
    EXPECT_NEAR(low.y, 27.94f, 1e-3f);
    // Turned a quarter clockwise, the page's lower left corner shows at the upper left.
    const Math::Matrix turned =
        GetPageTransform(Math::Rectangle(0, 792, 612, 0), 90, kCentimetresPerPoint, 1.0f);
    // A size check alone would also pass for a turn in the wrong direction; following one corner
    // settles which way the page turns.
    Math::Point corner(0, 0);
    turned.TransformPoint(corner);
    EXPECT_NEAR(corner.x, 0, 1e-4f);
    EXPECT_NEAR(corner.y, 0, 1e-4f);
}

}  // namespace
}  // namespace Converter::Preprocessing
