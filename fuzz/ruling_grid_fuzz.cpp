// Builds a ruling grid from line-node lists read from bytes, then splits, repairs, trims,
// closes and copies its regions and walks them with every navigation operation. Coordinates
// come from a small lattice so that lines meet, with the odd huge, NaN or infinite value.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/analysis/tables/dead_end_repair.h"
#include "engine/analysis/tables/grid_navigation.h"
#include "engine/analysis/tables/grid_regions.h"
#include "engine/analysis/tables/line_nodes.h"
#include "engine/analysis/tables/ruling_grid_builder.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/vector_image.h"

namespace {

// The input becomes line nodes and text rectangles, which are built into one grid; the grid is
// split, and each region and then the whole grid goes through Exercise. Reader supplies the
// choices and yields zeros once its bytes run out, so later steps still have operands. The input
// is read twice: one Reader drives the building, and a second starts again at the first byte to
// pick positions and directions. The list of released lines is filled by the build and passed on
// from one Exercise call to the next.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    float Coordinate() {
        const uint8_t b = Byte();
        switch (b) {
            case 250:
                return std::numeric_limits<float>::quiet_NaN();
            case 251:
                return std::numeric_limits<float>::infinity();
            case 252:
                return 3e38f;
            case 253: {
                float f = 0;
                // Braced initialisers are evaluated left to right, so the four bytes keep their
                // input order.
                uint8_t raw[4] = {Byte(), Byte(), Byte(), Byte()};
                std::memcpy(&f, raw, sizeof f);
                return f;
            }
            default:
                // The remainder picks a lattice step and the quotient a small shift: byte 5 gives
                // 25, byte 85 gives 5 * 5 + 2 * 0.4 = 25.8. Shifts stay at 2.4 or less, under half
                // a step, so lines can nearly meet as well as meet.
                return static_cast<float>(b % 40) * 5.0f + static_cast<float>(b / 40) * 0.4f;
        }
    }
    Math::Point Point() {
        const float x = Coordinate();
        return {x, Coordinate()};
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

Core::PageElement* ElementFor(uint8_t b) {
    static Core::VectorImage elements[4] = {Core::VectorImage(Core::GraphicsParameters()),
                                            Core::VectorImage(Core::GraphicsParameters()),
                                            Core::VectorImage(Core::GraphicsParameters()),
                                            Core::VectorImage(Core::GraphicsParameters())};
    // Null stands for a line without an element. The other four are static, so many lines can
    // share one and the pointers stay valid after the call.
    return b % 5 == 4 ? nullptr : &elements[b % 5];
}

// Positions reach one step outside the grid on each side: with 3 rows, byte 0 gives -1 and byte 4
// gives 4 % 5 - 1 = 3. The added 2 also keeps the divisor above zero for an empty grid.
Core::GridPos Pos(Reader& in, const Core::RulingGrid& grid) {
    const int rows = grid.RowCount() + 2;
    const int columns = grid.ColumnCount() + 2;
    return {static_cast<int>(in.Byte()) % rows - 1, static_cast<int>(in.Byte()) % columns - 1};
}

void Exercise(Reader& in, Core::RulingGrid& grid, std::vector<Core::ReleasedLine>& released,
              const Core::PhraseStoresByTop& text) {
    for (int i = 0; i < 4; ++i) {
        const Core::GridPos a = Pos(in, grid);
        const Core::GridPos b = Pos(in, grid);
        const auto d = static_cast<Core::Direction>(in.Byte() % 4);
        Core::RulingGrid out;
        Core::GridPos found;
        Core::ElementRefSet set;
        // The positions may lie outside the grid, so out_of_range is an accepted answer. Separate
        // try blocks let the later operations run after an earlier one has thrown.
        try {
            Core::FindNeighbourNode(grid, a, d, found);
            Core::FindNextStop(grid, a, d, {std::max(a.row, b.row), std::min(a.column, b.column)},
                               {std::min(a.row, b.row), std::max(a.column, b.column)});
        } catch (const std::out_of_range&) {
        }
        try {
            Core::ExtractSubGrid(out, grid, a, b);
        } catch (const std::out_of_range&) {
        }
        try {
            Core::CopyGridFrame(out, grid, a, b);
        } catch (const std::out_of_range&) {
        }
        try {
            grid.CollectFrameElements(a, b, set);
        } catch (const std::out_of_range&) {
        }
        try {
            Core::CloseDeadEndCell(grid, a, text);
            Core::PruneDeadEnd(grid, b.row, b.column, released);
        } catch (const std::out_of_range&) {
        }
    }
    // No position from the input reaches these calls, so nothing is caught here and an exception
    // would end the run.
    Core::RepairDeadEnds(grid, released, text);
    Core::RemoveEmptyColumns(grid);
    Core::RemoveEmptyRows(grid);
    Core::CloseGridFrame(grid);
    Core::IsClosedGrid(grid);
    Core::ElementRefSet all;
    grid.CollectAllElements(all);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    const bool merge = (in.Byte() & 1) != 0;
    std::vector<Core::LineNodeList> lists;
    Core::PhraseStoresByTop text;
    while (in.More() && lists.size() < 4000) {
        // The low three bits choose the shape and the upper five the element: 0x0B gives shape 3,
        // a rectangle, with element 1. Shapes 5 to 7 add text instead of a line.
        const uint8_t kind = in.Byte();
        Core::PageElement* element = ElementFor(kind >> 3);
        switch (kind & 7) {
            case 0:
                lists.push_back(Core::MakePointNodes(in.Point(), element));
                break;
            case 1:
            case 2: {
                // The first point is read in its own statement because the order in which call
                // arguments are evaluated is unspecified; the same input must give the same
                // segment.
                const Math::Point a = in.Point();
                lists.push_back(Core::MakeSegmentNodes(a, in.Point(), element));
                break;
            }
            case 3: {
                const Math::Point a = in.Point();
                const Math::Point b = in.Point();
                lists.push_back(
                    Core::MakeRectangleNodes(Math::Rectangle(a.x, a.y, b.x, b.y), element));
                break;
            }
            case 4: {
                Core::LineNodeList list;
                const int count = 1 + in.Byte() % 6;
                for (int i = 0; i < count; ++i) {
                    Core::LineNode node(in.Point(), element);
                    // The bitset keeps the low four bits of the byte, so the arms are set without
                    // regard to the neighbouring nodes.
                    node.node.arms = std::bitset<4>(in.Byte());
                    list.push_back(node);
                }
                lists.push_back(list);
                break;
            }
            default: {
                const Math::Point a = in.Point();
                const Math::Point b = in.Point();
                text.Insert(Math::Rectangle(a.x, b.y, b.x, a.y));
                break;
            }
        }
    }
    std::vector<Core::ReleasedLine> released;
    Core::RulingGrid grid;
    Core::BuildRulingGrid(grid, lists, released, merge);
    std::vector<Core::RulingGrid> regions;
    Core::SplitGridRegions(grid, regions);
    Reader again(data, size);
    for (Core::RulingGrid& region : regions) {
        Exercise(again, region, released, text);
    }
    Exercise(again, grid, released, text);
    return 0;
}
