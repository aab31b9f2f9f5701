/*
 * Checks how drawn lines become the pieces of a cell side, from the bottom up. Sides are resolved
 * first from pieces inserted by hand, then the claiming of intervals and the choice of colour and
 * width are tested alone. The last tests draw a small grid as text and pass segments, rectangles
 * and marked bars through the snapping functions. Expected pieces are compared whole, so position,
 * extent, drawing order and params all have to match.
 */
#include "engine/analysis/tables/ruling_lines.h"

#include <gtest/gtest.h>

#include "engine/analysis/tables/grid_art.h"
#include "engine/page/elements/vector_image.h"
#include "engine/render/colour/color.h"

namespace Core {
namespace {

using Testing::ArtElements;
using Testing::DrawGrid;

constexpr int32_t kRed = 0xFF0000;
constexpr int32_t kBlack = 0x000000;

// The width defaults to 1, which is also what the grid tests below expect from a path whose line
// width is not set.
BorderParams Line(int32_t colour, float width = 1.0f) {
    return {1, colour, width};
}

// A piece drawn on x = 0 (a vertical side).
Border Piece(int32_t colour, int32_t order, float from, float to) {
    return Border(Line(colour), order, 0.0f, from, to);
}
// Matches what CompleteSide builds, absent params and order 0 included, since Border's equality
// looks at both.
Border Filler(float from, float to) {
    return Border(BorderParams(), 0, 0.0f, from, to);
}

TEST(ResolveSideTest, Cases) {
    const BorderParams f{};
    // All sides run from 0 to 100 on x = 0. In the second case red has order 2 and claims the
    // whole side, so black finds nothing left; with the orders swapped, black takes 0 to 50 and
    // red is clipped to 50 to 100.
    const struct {
        const char* name;
        // Drawing order comes from the order field of a piece, not from its place in this list.
        std::vector<Border> pieces;
        // Merged pieces carry the order of the first one, so black 1 from 0 to 40 and black 2 from
        // 40 to 100 are expected as order 1.
        std::vector<Border> side;
    } cases[] = {
        {"nothing on the line", {}, {Filler(0, 100)}},
        {"red drawn after black wins the whole side",
         {Piece(kBlack, 1, 0, 50), Piece(kRed, 2, 0, 100)},
         {Piece(kRed, 2, 0, 100)}},
        {"black drawn after red wins only its part",
         {Piece(kRed, 1, 0, 100), Piece(kBlack, 2, 0, 50)},
         {Piece(kBlack, 2, 0, 50), Piece(kRed, 1, 50, 100)}},
        {"two pieces of one line merge",
         {Piece(kBlack, 1, 0, 40), Piece(kBlack, 2, 40, 100)},
         {Piece(kBlack, 1, 0, 100)}},
        {"a line in the middle",
         {Piece(kRed, 1, 20, 60)},
         {Filler(0, 20), Piece(kRed, 1, 20, 60), Filler(60, 100)}},
        {"touching the side only at an end",
         {Piece(kRed, 1, -50, 0), Piece(kRed, 2, 100, 150)},
         {Filler(0, 100)}},
        {"a short piece over a long one claims its part whole",
         {Piece(kBlack, 1, 0, 100), Piece(kRed, 2, 30, 40)},
         {Piece(kBlack, 1, 0, 30), Piece(kRed, 2, 30, 40), Filler(40, 100)}},
        {"an absent piece merges with the filler before it",
         {Border(f, 3, 0.0f, 50, 100)},
         {Filler(0, 100)}},
        {"another line is not looked at", {Border(Line(kRed), 1, 10.0f, 0, 100)}, {Filler(0, 100)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps the pieces of one case out of the next.
        RulingLines lines;
        for (const Border& piece : c.pieces) {
            // Inserted directly, without a grid, so the positions have to equal the queried x
            // exactly.
            lines.vertical.insert(piece);
        }
        EXPECT_EQ(ResolveVerticalSide(lines, 0.0f, 0.0f, 100.0f), c.side);
    }
}

// Guards the reversed comparator: the lookup by position must still find a line that is not the
// first in the set.
TEST(ResolveSideTest, HorizontalSetRunsFromTheTop) {
    RulingLines lines;
    lines.horizontal.insert(Border(Line(kRed), 1, 10.0f, 0, 50));
    lines.horizontal.insert(Border(Line(kBlack), 2, 30.0f, 0, 50));
    // Touches the red piece at 50 on the same line, but the colours differ, so the two must stay
    // separate.
    lines.horizontal.insert(Border(Line(kBlack), 3, 10.0f, 50, 80));
    ASSERT_EQ(lines.horizontal.begin()->position, 30.0f);
    // The line at y 30 is passed over, and the undrawn stretch from 80 to 100 comes back as a
    // filler.
    const std::vector<Border> side = ResolveHorizontalSide(lines, 10.0f, 0.0f, 100.0f);
    EXPECT_EQ(side, (std::vector<Border>{Border(Line(kRed), 1, 10.0f, 0, 50),
                                         Border(Line(kBlack), 3, 10.0f, 50, 80),
                                         Border(BorderParams(), 0, 10.0f, 80, 100)}));
}

TEST(ClaimUncoveredTest, KeepsOnlyThePartInTheFirstInterval) {
    std::vector<Interval> uncovered{{0, 10}, {20, 30}};
    // Reaches into both intervals: it takes 5 to 10 from the first, and its clipped end of 10 then
    // lies short of 20.
    Border s = Piece(kRed, 1, 5, 25);
    EXPECT_TRUE(ClaimUncovered(uncovered, s));
    EXPECT_EQ(s.from, 5.0f);
    EXPECT_EQ(s.to, 10.0f);
    ASSERT_EQ(uncovered.size(), 2u);
    EXPECT_EQ(uncovered[0].hi, 5.0f);
    EXPECT_EQ(uncovered[1].lo, 20.0f) << "the second interval stays for later pieces";
    // Starts beyond both intervals, so nothing is claimed and the call reports false.
    Border outside = Piece(kRed, 1, 40, 50);
    EXPECT_FALSE(ClaimUncovered(uncovered, outside));
}

// One row of the table: the painting operator, the flag passed on, which colours the path has, and
// the params that should result.
struct Paint {
    const char* name;
    int32_t op;
    bool strokeAsFill;
    bool withFill;
    bool withStroke;
    BorderParams expected;
};

// Stroke is blue from the fill or red from the stroke depending on the flag, while CloseStroke and
// FillStroke stay red even with the flag set. A path lacking the chosen colour gives absent
// params, though it has the other one.
TEST(MakeBorderParamsTest, ColourByPaintingOperator) {
    const Paint cases[] = {
        {"S: stroke colour", VectorImage::Stroke, false, true, true, Line(kRed, 2.0f)},
        {"S taken as fill", VectorImage::Stroke, true, true, true, Line(0x0000FF, 2.0f)},
        {"s", VectorImage::CloseStroke, true, true, true, Line(kRed, 2.0f)},
        {"f", VectorImage::Fill, false, true, true, Line(0x0000FF, 2.0f)},
        {"f*", VectorImage::EvenOddFill, false, true, true, Line(0x0000FF, 2.0f)},
        {"B", VectorImage::FillStroke, true, true, true, Line(kRed, 2.0f)},
        {"b*", VectorImage::CloseEvenOddFillStroke, false, true, true, Line(kRed, 2.0f)},
        {"n", VectorImage::None, false, true, true, Line(0x0000FF, 2.0f)},
        {"f without a fill colour", VectorImage::Fill, false, false, true, {}},
        {"S without a stroke colour", VectorImage::Stroke, false, true, false, {}},
    };
    for (const Paint& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicsParameters parameters;
        parameters.lineWidth = 0.5f;
        // The scale of 4 turns the line width 0.5 into the expected 2; the offset of 100 must not
        // enter into it.
        parameters.ctm.Set(4, 0, 0, 4, 100, 100);
        parameters.fillColor = c.withFill ? Color::MakeRgb(0, 0, 1) : nullptr;
        parameters.strokeColor = c.withStroke ? Color::MakeRgb(1, 0, 0) : nullptr;
        VectorImage path(parameters);
        path.SetPaintOperation(c.op);
        const BorderParams p = MakeBorderParams(&path, c.strokeAsFill);
        EXPECT_EQ(p.present, c.expected.present);
        EXPECT_EQ(p.color, c.expected.color);
        EXPECT_EQ(p.width, c.expected.width);
    }
    const BorderParams none = MakeBorderParams(nullptr, false);
    EXPECT_EQ(none.present, 0);
}

TEST(AddElementRulingsTest, SegmentsAndRectanglesSnapToTheGrid) {
    ArtElements e;
    // The columns lie at x 0, 10 and 20 and the rows at y 0 and 10, which are the values the
    // snapped pieces must have.
    const RulingGrid grid = DrawGrid({"+--+--+", "|  |  |", "+--+--+"}, e);
    GraphicsParameters parameters;
    parameters.strokeColor = Color::MakeRgb(1, 0, 0);
    VectorImage path(parameters);
    path.SetPaintOperation(VectorImage::Stroke);
    RulingLines lines;
    // The ends differ slightly in y, yet both snap to row y 10; x goes from 0.4 to 0 and from 20.4
    // to 20.
    const Math::Segment segments[] = {{{0.4f, 10.0f}, {20.4f, 9.5f}},    // snapped: horizontal
                                      {{10.5f, 0.0f}, {10.2f, 10.0f}}};  // snapped: vertical
    AddSegments(lines, segments, &path, 7, grid);
    ASSERT_EQ(lines.horizontal.size(), 1u);
    EXPECT_EQ(*lines.horizontal.begin(), Border(Line(kRed), 7, 10.0f, 0.0f, 20.0f));
    ASSERT_EQ(lines.vertical.size(), 1u);
    EXPECT_EQ(*lines.vertical.begin(), Border(Line(kRed), 7, 10.0f, 0.0f, 10.0f));

    // Arguments run left, top, right, bottom. The top side equals the horizontal segment above
    // apart from its order, and the multiset keeps both.
    const Math::Rectangle box[] = {Math::Rectangle(0.5f, 10, 20.5f, 0)};
    AddRectangles(lines, box, &path, 8, grid);
    // One piece from the segments plus two sides; a stroked path adds no marked runs.
    EXPECT_EQ(lines.vertical.size(), 3u);
    EXPECT_EQ(lines.horizontal.size(), 3u);
    // No column lies at x 50, so snapping throws before a piece is made.
    const Math::Segment offGrid[] = {{{50, 0}, {60, 0}}};
    EXPECT_THROW(AddSegments(lines, offGrid, &path, 9, grid), std::out_of_range);
}

TEST(AddElementRulingsTest, MarkedRunsInsideAFilledBar) {
    ArtElements e;
    // The fill's grid: marks (down and right arms) inside a filled bar, with empty positions
    // on the way and a node without the mark that ends a run.
    const RulingGrid grid = DrawGrid({"+--+--+--+",  //
                                      "|  |     |",  //
                                      "+--+--.--+",  //
                                      "|  |     |",  //
                                      "+--.--x  +",  //
                                      "|        |",  //
                                      "+--+--+--+"},
                                     e);
    GraphicsParameters parameters;
    parameters.fillColor = Color::MakeRgb(0, 0, 1);
    VectorImage bar(parameters);
    bar.SetPaintOperation(VectorImage::Fill);
    RulingLines lines;
    // The rectangle covers rows 3 to 0 and columns 0 to 3, so just rows 1 and 2 and columns 1 and
    // 2 are searched for runs.
    AddMarkedRulings(lines, Math::Rectangle(0, 30, 30, 0), &bar, 3, grid);
    // Column 1 is marked from the top down past an empty position to the bottom rule; column
    // 2 has no mark. Row 2 is marked across; in row 1 the run passes an empty position and
    // ends at x, a node without the mark.
    std::vector<Border> vertical(lines.vertical.begin(), lines.vertical.end());
    EXPECT_EQ(vertical, (std::vector<Border>{Border(Line(0x0000FF), 3, 10.0f, 0.0f, 30.0f)}));
    std::vector<Border> horizontal(lines.horizontal.begin(), lines.horizontal.end());
    // The row at y 20 comes first because the horizontal set runs from the top down.
    EXPECT_EQ(horizontal, (std::vector<Border>{Border(Line(0x0000FF), 3, 20.0f, 0.0f, 30.0f),
                                               Border(Line(0x0000FF), 3, 10.0f, 0.0f, 20.0f)}));
    // The same grid and colour with an even-odd fill must add nothing, so the operator alone
    // decides.
    VectorImage evenOdd(parameters);
    evenOdd.SetPaintOperation(VectorImage::EvenOddFill);
    RulingLines none;
    AddMarkedRulings(none, Math::Rectangle(0, 30, 30, 0), &evenOdd, 3, grid);
    EXPECT_TRUE(none.vertical.empty());
    EXPECT_TRUE(none.horizontal.empty());
}

}  // namespace
}  // namespace Core
