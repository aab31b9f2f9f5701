/*
 * Checks the borders and backgrounds of table cells and the tree of tables, rows and cells. The
 * equality tests compare each pair both ways round, so equality must be symmetric. Every model
 * test builds its own Tree, so text or tables added by one do not reach another. What sets the
 * collecting calls apart is how far they go: some stop at the outer cells, others enter the nested
 * tables.
 */
#include "engine/analysis/tables/table_items.h"

#include <gtest/gtest.h>

#include "engine/analysis/tables/grid_art.h"
#include "engine/analysis/tables/grid_table_builder.h"

namespace Core {
namespace {

// The leading 1 marks the border as present, so Line(0, 0.0f) is still a border, unlike a default
// BorderParams.
BorderParams Line(int32_t colour, float width) {
    return {1, colour, width};
}

// Colour and width count only when both borders are present. A present border of colour 0 and
// width 0 still differs from the default one, so presence itself is compared.
TEST(BorderParamsTest, AbsentBordersAreEqualWhateverTheirValues) {
    const struct {
        BorderParams a;
        BorderParams b;
        bool equal;
    } cases[] = {
        {{0, 0xFF0000, 1.0f}, {0, 0x0000FF, 3.0f}, true},
        {Line(0, 1.0f), Line(0, 1.5f), false},
        {Line(0xFF0000, 1.0f), Line(0xFF0000, 1.0f), true},
        {Line(0xFF0000, 1.0f), Line(0x00FF00, 1.0f), false},
        {Line(0, 0.0f), {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

// The flag counts as set for 1 and 2 alike. Colour 0 is a real fill, so {1, 0} must differ from
// {0, 0} although the colours match.
TEST(CellBackgroundTest, UnfilledBackgroundsAreEqualWhateverTheirColours) {
    const CellBackground fresh;
    EXPECT_EQ(fresh.filled, 0);
    EXPECT_EQ(fresh.color, 0);
    const struct {
        CellBackground a;
        CellBackground b;
        bool equal;
    } cases[] = {
        {{0, 0xFF0000}, {0, 0x00FF00}, true},
        {{1, 0xFF0000}, {1, 0xFF0000}, true},
        {{1, 0xFF0000}, {2, 0xFF0000}, true},
        {{1, 0xFF0000}, {1, 0x00FF00}, false},
        {{1, 0}, {0, 0}, false},
        {{1, 0}, fresh, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Equals(c.b), c.equal) << int(c.a.filled) << " " << c.a.color;
        EXPECT_EQ(c.b.Equals(c.a), c.equal) << int(c.b.filled) << " " << c.b.color;
    }
}

// OneParamBorder answers side 5 as it does side 0. EachSideParamsBorder knows sides 0 to 3: for -1
// or 4 it reports no line, yet GetParams still hands out the left side's present parameters, so
// HasBorder has to be asked first.
TEST(CellBorderTest, SidesOfBothKinds) {
    const BorderParams red = Line(0xFF0000, 2.0f);
    const BorderParams blue = Line(0x0000FF, 1.0f);
    const OneParamBorder one(red);
    const EachSideParamsBorder each(red, blue, {}, blue);
    const EachSideParamsBorder none;
    const struct {
        const CellBorder* border;
        int32_t side;
        uint8_t has;
        int32_t colour;
        float width;
        BorderParams params;
    } cases[] = {
        {&one, 0, 1, 0xFF0000, 2.0f, red},  {&one, 5, 1, 0xFF0000, 2.0f, red},
        {&each, 0, 1, 0xFF0000, 2.0f, red}, {&each, 1, 1, 0x0000FF, 1.0f, blue},
        {&each, 2, 0, 0, 0.0f, {}},         {&each, 3, 1, 0x0000FF, 1.0f, blue},
        {&each, 4, 0, 0, 0.0f, red},  // beyond the sides: no line, the left side's params
        {&each, -1, 0, 0, 0.0f, red},       {&none, 2, 0, 0, 0.0f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(c.border->HasBorder(c.side), c.has);
        EXPECT_EQ(c.border->GetColor(c.side), c.colour);
        EXPECT_EQ(c.border->GetWidth(c.side), c.width);
        const BorderParams& p = c.border->GetParams(c.side);
        // The fields are compared one by one because operator== calls absent borders equal
        // whatever they hold, which would hide a wrong colour or width on side 2.
        EXPECT_EQ(p.present, c.params.present);
        EXPECT_EQ(p.color, c.params.color);
        EXPECT_EQ(p.width, c.params.width);
    }
}

// Rectangles are left, top, right, bottom with y upwards: two cells split a 20 by 20 table at x =
// 10, and the nested cell lies inside the left one. Element r belongs to the row alone and n to
// the nested cell alone, so a result shows which levels were read.
struct Tree {
    Testing::ArtElements e;
    std::shared_ptr<Table> table = std::make_shared<Table>(Math::Point(0, 20));
    std::shared_ptr<Table> inner = std::make_shared<Table>(Math::Point(2, 8));
    Cell* outerCell = nullptr;

    std::shared_ptr<Cell> MakeCell(float l, float t, float r, float b, char element) {
        return std::make_shared<Cell>(Math::Rectangle(l, t, r, b), ElementRefSet{e[element]},
                                      std::make_shared<OneParamBorder>(BorderParams()),
                                      CellBackground());
    }

    Tree() {
        auto row = std::make_shared<Row>(Math::Rectangle(0, 20, 20, 0));
        table->AddChild(row);
        auto left = MakeCell(0, 20, 10, 0, 'a');
        auto right = MakeCell(10, 20, 20, 0, 'b');
        row->AddChild(left);
        row->AddChild(right);
        row->elements.insert(e['r']);
        // This table holds its cell directly, with no row between, so the collectors meet both
        // shapes.
        inner->AddChild(MakeCell(2, 8, 8, 2, 'n'));
        left->nestedTables.push_back(inner);
        outerCell = left.get();
    }
};

TEST(TableModelTest, CollectorsAndTheDeepFlag) {
    Tree tree;
    ElementRefSet shallow;
    tree.table->CollectElements(shallow, false);
    EXPECT_EQ(shallow, (ElementRefSet{tree.e['a'], tree.e['b'], tree.e['r']}));
    ElementRefSet deep;
    tree.table->CollectElements(deep, true);
    EXPECT_EQ(deep, (ElementRefSet{tree.e['a'], tree.e['b'], tree.e['r'], tree.e['n']}));

    std::vector<Cell*> cells;
    tree.table->CollectCells(cells);
    EXPECT_EQ(cells.size(), 2u) << "nested tables are not entered";
    // This collector does enter nested tables, so the two outer cells give three rectangles: left,
    // nested, right.
    std::vector<Math::Rectangle> rectangles;
    tree.table->CollectCellRectangles(rectangles);
    ASSERT_EQ(rectangles.size(), 3u);
    EXPECT_EQ(rectangles[1], Math::Rectangle(2, 8, 8, 2)) << "the nested cell after its holder";

    std::vector<std::pair<Cell*, Item*>> withParents;
    tree.table->CollectCellsWithParents(withParents, nullptr);
    ASSERT_EQ(withParents.size(), 2u);
    EXPECT_EQ(withParents[0].second, tree.table->GetChild(0).get());

    // The row's own r and the nested n must both be missing from this result.
    tree.table->CollectCellElements();
    EXPECT_EQ(tree.table->GetCellElements(), (ElementRefSet{tree.e['a'], tree.e['b']}));
    EXPECT_EQ(tree.table->GetChild(1), nullptr) << "an index at the count";
    EXPECT_NE(tree.table->GetChild(0), nullptr);
}

TEST(TableModelTest, HasTextTurnsTrueWithOneCellsBlock) {
    Tree tree;
    const auto row = tree.table->GetChild(0);
    EXPECT_FALSE(tree.table->HasText());
    EXPECT_FALSE(row->HasText());
    std::vector<Cell*> cells;
    tree.table->CollectCells(cells);
    // CollectCells appends, so index 0 is the left cell, 1 the right one and 2 the nested one.
    tree.inner->CollectCells(cells);
    cells[2]->GetTextBlocks().emplace_back(Math::Point(3, 7), 4.0f, 0.0f, false);
    EXPECT_FALSE(tree.table->HasText()) << "text in a nested table is not the cell's";
    cells[1]->GetTextBlocks().emplace_back(Math::Point(12, 18), 6.0f, 0.0f, false);
    EXPECT_TRUE(row->HasText());
    EXPECT_TRUE(tree.table->HasText());
    EXPECT_TRUE(cells[1]->HasText());
    EXPECT_FALSE(cells[0]->HasText());
}

TEST(TableModelTest, BoundsComeFromTheCells) {
    Tree tree;
    // Adding cells does not move the bounds: until UpdateBounds runs, the table is an empty
    // rectangle at its starting point.
    const Math::Rectangle start = tree.table->GetPosition();
    EXPECT_TRUE(start.IsEmpty());
    EXPECT_EQ(start.left, 0.0f);
    EXPECT_EQ(start.top, 20.0f);
    tree.table->UpdateBounds();
    EXPECT_EQ(tree.table->GetPosition(), Math::Rectangle(0, 20, 20, 0));

    // A row without cells gives nothing to measure, and its own rectangle does not stand in for
    // them.
    Table empty(Math::Point(5, 5));
    empty.AddChild(std::make_shared<Row>(Math::Rectangle(0, 9, 9, 0)));
    EXPECT_THROW(empty.UpdateBounds(), std::out_of_range);
    EXPECT_EQ(empty.GetPosition(), Math::Rectangle(5, 5, 5, 5)) << "the rectangle is kept";
}

TEST(TableModelTest, NestedTablesDepthFirst) {
    Tree tree;
    auto deeper = std::make_shared<Table>(Math::Point(3, 7));
    deeper->AddChild(tree.MakeCell(3, 7, 4, 6, 'd'));
    std::vector<Cell*> innerCells;
    tree.inner->CollectCells(innerCells);
    innerCells[0]->nestedTables.push_back(deeper);
    auto second = std::make_shared<Table>(Math::Point(12, 8));
    second->AddChild(tree.MakeCell(12, 8, 18, 2, 's'));
    std::vector<Cell*> cells;
    tree.table->CollectCells(cells);
    cells[1]->nestedTables.push_back(second);

    // Going breadth first would give inner, second, deeper; the expected order finishes the left
    // cell's tables before the right cell's.
    TableList nested;
    CollectNestedTables(*tree.table, nested);
    EXPECT_EQ(nested, (TableList{tree.inner, deeper, second}));
}

}  // namespace
}  // namespace Core
