/*
 * Builds the cells for one rectangle of a ruling grid, with their borders, backgrounds and source
 * elements, and hangs them under a parent item. BuildCell resolves the four sides into stretches
 * of equal ruling; with one stretch a side it makes a single cell, otherwise SubdivideRegion cuts
 * the region at the stretch ends. Both ways end in MakeCell, which takes its rectangle from grid
 * lines. Rows are numbered upwards with y, so the top-left corner P has the higher row and the
 * bottom-right corner Q the higher column.
 */
#include "engine/analysis/tables/cell_builder.h"

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>

namespace Core {

std::shared_ptr<Cell> BuildCell(const RulingGrid& grid, GridPos p, GridPos q,
                                const RulingLines& lines, const FilledAreaQueue& fills,
                                const std::shared_ptr<Item>& parent) {
    const float x1 = grid.XAt(p.column);
    const float x2 = grid.XAt(q.column);
    const float y1 = grid.YAt(p.row);
    const float y2 = grid.YAt(q.row);
    // Sides are asked from low to high. Row P is the top one, so y2 is the lower end and comes
    // before y1.
    const std::vector<Border> left = ResolveVerticalSide(lines, x1, y2, y1);
    const std::vector<Border> right = ResolveVerticalSide(lines, x2, y2, y1);
    const std::vector<Border> top = ResolveHorizontalSide(lines, y1, x1, x2);
    const std::vector<Border> bottom = ResolveHorizontalSide(lines, y2, x1, x2);
    // One stretch a side means that nothing changes along it, so a single cell can carry the whole
    // border.
    if (left.size() == 1 && right.size() == 1 && top.size() == 1 && bottom.size() == 1) {
        return MakeCell(
            grid, p, q, parent,
            MakeCellBorder(left[0].params, top[0].params, right[0].params, bottom[0].params),
            fills);
    }
    return SubdivideRegion(grid, p, q, parent, left, right, top, bottom, fills);
}

// Absent sides compare equal whatever their colour and width, so four undrawn sides also share one
// set of params.
std::shared_ptr<CellBorder> MakeCellBorder(const BorderParams& left, const BorderParams& top,
                                           const BorderParams& right, const BorderParams& bottom) {
    if (left == right && top == bottom && left == top) {
        return std::make_shared<OneParamBorder>(left);
    }
    return std::make_shared<EachSideParamsBorder>(left, top, right, bottom);
}

std::shared_ptr<Cell> MakeCell(const RulingGrid& grid, GridPos p, GridPos q,
                               const std::shared_ptr<Item>& parent,
                               std::shared_ptr<CellBorder> border, const FilledAreaQueue& fills) {
    // The corners are given as left, top, right, bottom.
    const Math::Rectangle rectangle(grid.XAt(p.column), grid.YAt(p.row), grid.XAt(q.column),
                                    grid.YAt(q.row));
    ElementRefSet elements;
    grid.CollectFrameElements(p, q, elements);
    auto cell = std::make_shared<Cell>(rectangle, elements, std::move(border),
                                       FindBackground(rectangle, fills));
    // The parent and the caller share the cell, so changes through the returned pointer show in
    // the tree.
    parent->AddChild(cell);
    return cell;
}

CellBackground FindBackground(const Math::Rectangle& rectangle, const FilledAreaQueue& fills) {
    // The fills come in painting order: the last that holds the cell is the one seen (a
    // slide's coloured bar over its white page).
    for (auto it = fills.rbegin(); it != fills.rend(); ++it) {
        const FilledArea& fill = *it;
        // Just the left and top edges give way. A fill that starts slightly inside the cell there
        // still holds it, while one that stops short of the right or bottom edge gets no such
        // allowance.
        Math::Rectangle widened = fill.area;
        widened.left -= GridTolerance;
        widened.top += GridTolerance;
        if (widened.ContainsRectangle(rectangle)) {
            return {1, fill.rgb};
        }
    }
    return {};
}

// The ends are compared exactly. This suits SubdivideRegion, whose cuts are the unchanged ends of
// the pieces. A range that lies across two pieces is covered by neither and comes out absent.
BorderParams FindCoveringParams(const std::vector<Border>& pieces, float low, float high) {
    for (const Border& piece : pieces) {
        if (piece.from <= low && piece.to >= high) {
            return piece.params;
        }
    }
    return {};
}

// Cuts go through the whole region: an end found on the top side alone also divides the bottom.
// The sides must yield at least one x and one y between them, because front() and back() of both
// lists are read while the rows or columns are made.
std::shared_ptr<Cell> SubdivideRegion(const RulingGrid& grid, GridPos p, GridPos q,
                                      const std::shared_ptr<Item>& parent,
                                      const std::vector<Border>& left,
                                      const std::vector<Border>& right,
                                      const std::vector<Border>& top,
                                      const std::vector<Border>& bottom,
                                      const FilledAreaQueue& fills) {
    const Math::Rectangle region(grid.XAt(p.column), grid.YAt(p.row), grid.XAt(q.column),
                                 grid.YAt(q.row));
    std::set<float> xSet;
    // Descending, so that ys runs from the top of the region to its bottom and index 0 is the top
    // row. The sets also merge ends that several sides share.
    std::set<float, std::greater<float>> ySet;
    for (const auto* side : {&top, &bottom}) {
        for (const Border& piece : *side) {
            xSet.insert(piece.from);
            xSet.insert(piece.to);
        }
    }
    for (const auto* side : {&left, &right}) {
        for (const Border& piece : *side) {
            ySet.insert(piece.from);
            ySet.insert(piece.to);
        }
    }
    const std::vector<float> xs(xSet.begin(), xSet.end());
    const std::vector<float> ys(ySet.begin(), ySet.end());
    std::shared_ptr<Cell> first;
    auto makeCell = [&](std::size_t xi, std::size_t yi, const std::shared_ptr<Item>& holder) {
        const float xa = xs[xi];
        const float xb = xs[xi + 1];
        const float ya = ys[yi];
        const float yb = ys[yi + 1];
        // Params are looked up just for sides on the region's outline; a side between two new
        // cells has no ruling in the four lists and stays absent. As ys descends, yb is the low
        // end and ya the high one.
        const BorderParams l = xi == 0 ? FindCoveringParams(left, yb, ya) : BorderParams();
        const BorderParams r =
            xi + 2 == xs.size() ? FindCoveringParams(right, yb, ya) : BorderParams();
        const BorderParams t = yi == 0 ? FindCoveringParams(top, xa, xb) : BorderParams();
        const BorderParams b =
            yi + 2 == ys.size() ? FindCoveringParams(bottom, xa, xb) : BorderParams();
        // Stretch ends need not lie on grid lines, so they are brought to grid indexes here. The
        // cell's rectangle then follows the grid, while the rows and columns around it keep the
        // ends as they are.
        const GridPos from{std::max(RowIndexOf(grid, ya), 0), std::max(ColumnIndexOf(grid, xa), 0)};
        const GridPos to{std::max(RowIndexOf(grid, yb), 0), std::max(ColumnIndexOf(grid, xb), 0)};
        auto cell = MakeCell(grid, from, to, holder, MakeCellBorder(l, t, r, b), fills);
        // Both loops below begin with xi = 0 and yi = 0, so this is the top-left cell.
        if (!first) {
            first = cell;
        }
    };
    std::shared_ptr<Item> outer;
    // The direction with more cuts becomes the outer one, and a tie goes to the row of columns.
    // Four x cuts and two y cuts give a row of three columns with one cell each; two x cuts and
    // three y cuts give a column of two rows.
    if (ys.size() > xs.size()) {
        outer = std::make_shared<Column>(region);
        for (std::size_t yi = 0; yi + 1 < ys.size(); ++yi) {
            auto row =
                std::make_shared<Row>(Math::Rectangle(xs.front(), ys[yi], xs.back(), ys[yi + 1]));
            outer->AddChild(row);
            for (std::size_t xi = 0; xi + 1 < xs.size(); ++xi) {
                makeCell(xi, yi, row);
            }
        }
    } else {
        outer = std::make_shared<Row>(region);
        for (std::size_t xi = 0; xi + 1 < xs.size(); ++xi) {
            auto column = std::make_shared<Column>(
                Math::Rectangle(xs[xi], ys.front(), xs[xi + 1], ys.back()));
            outer->AddChild(column);
            for (std::size_t yi = 0; yi + 1 < ys.size(); ++yi) {
                makeCell(xi, yi, column);
            }
        }
    }
    parent->AddChild(outer);
    return first;
}

// Without a match from RowOf, y goes to the upper line of the gap around it: with rows at 0, 10,
// 20 and 30, y = 25 gives row 3. Values outside go to the nearest end, -5 to row 0 and 35 to row
// 3.
int RowIndexOf(const RulingGrid& grid, float y) {
    if (grid.ys.empty()) {
        throw std::out_of_range("grid without rows");
    }
    const int found = grid.RowOf(y);
    if (found >= 0) {
        return found;
    }
    if (y < grid.ys.front()) {
        return 0;
    }
    for (std::size_t i = 1; i < grid.ys.size(); ++i) {
        if (grid.ys[i - 1] <= y && y <= grid.ys[i]) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(grid.ys.size()) - 1;
}

// Differs from RowIndexOf in taking the lower line of a gap: with columns at 0, 10, 20 and 30, x =
// 25 gives column 2. Between lines a corner thus moves up and to the left.
int ColumnIndexOf(const RulingGrid& grid, float x) {
    if (grid.xs.empty()) {
        throw std::out_of_range("grid without columns");
    }
    const int found = grid.ColumnOf(x);
    if (found >= 0) {
        return found;
    }
    if (x < grid.xs.front()) {
        return 0;
    }
    for (std::size_t i = 1; i < grid.xs.size(); ++i) {
        if (grid.xs[i - 1] <= x && x <= grid.xs[i]) {
            return static_cast<int>(i) - 1;
        }
    }
    return static_cast<int>(grid.xs.size()) - 1;
}

}  // namespace Core
