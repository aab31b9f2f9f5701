#pragma once

#include <memory>
#include <vector>

#include "engine/analysis/tables/filled_area.h"
#include "engine/analysis/tables/ruling_grid.h"
#include "engine/analysis/tables/ruling_lines.h"
#include "engine/analysis/tables/table_items.h"

namespace Core {

// Frames inside frames are searched this deep for tables; deeper insides are left alone (each
// level holds copies of the grid, and real tables nest a few levels at most).
inline constexpr int kMaxTableNesting = 8;

// Turns one ruling grid into a table tree: cuts along lines that cross a whole region,
// alternating between rows and columns, completes dangling lines where nothing crosses, and
// makes cells of what cannot be cut. A grid that is one box, or a frame round an unconnected
// structure, is set aside; the structure inside is searched for tables of its own.
class GridTableBuilder {
public:
    GridTableBuilder(RulingGrid& grid, TableList& tables, std::vector<RulingGrid>& setAside,
                     const FilledAreaQueue& fills, const RulingLines& lines, int nesting = 0)
        : grid_(grid),
          tables_(tables),
          setAside_(setAside),
          fills_(fills),
          lines_(lines),
          nesting_(nesting) {}

    // Builds the table of the whole grid and appends it when it is one.
    void BuildTable();

    // Regions cut along rows (0) or columns (1). False only when the whole grid was set aside.
    bool SplitRegion(GridPos p, GridPos q, int direction, std::shared_ptr<Item> parent);
    // The topmost row, or leftmost column, that a line crosses from border to border; -1.
    int FindRowSeparator(GridPos p, GridPos q) const;
    int FindColumnSeparator(GridPos p, GridPos q) const;
    // Whether a border node of the region has an arm pointing into it.
    bool HasInwardEdge(GridPos p, GridPos q) const;
    // The region without its border rows and columns, where it has more than one step.
    static std::pair<GridPos, GridPos> ShrinkRegion(GridPos p, GridPos q);
    // Extends at most one dangling line, scanning rings from (a, b) inwards: L-corners first,
    // then junctions missing an arm. True when a line was extended.
    bool CompleteOneLine(GridPos a, GridPos b, GridPos p, GridPos q);
    bool TryExtendAt(GridPos at, Direction d, GridPos p, GridPos q, bool cornerPass);
    // Draws an inferred line from start towards d to where it meets something.
    void ExtendLine(GridPos start, Direction d, GridPos p, GridPos q);

private:
    struct Task {
        GridPos p;
        GridPos q;
        int direction;
        std::shared_ptr<Item> parent;
    };
    enum class Leaf { kSetAside, kBuilt, kExtended };

    bool RunTask(Task task, std::vector<Task>& tasks);
    // Finds a separator of the direction and adds its row or column to the parent.
    std::shared_ptr<Item> AddSplitItem(GridPos p, GridPos q, int direction, Item& parent, int& at);
    void PushRemainder(const Task& task, int at, int direction, std::shared_ptr<Item> item,
                       std::vector<Task>& tasks);
    std::shared_ptr<Item> WrapParent(GridPos p, GridPos q, std::shared_ptr<Item> parent);
    Leaf ProcessLeafRegion(GridPos p, GridPos q, const std::shared_ptr<Item>& parent);
    void SearchInside(RulingGrid& inner, TableList& tables);

    RulingGrid& grid_;
    TableList& tables_;
    std::vector<RulingGrid>& setAside_;
    const FilledAreaQueue& fills_;
    const RulingLines& lines_;
    int nesting_;
    const Item* table_ = nullptr;
};

// Splits the grid into regions, closes each one's frame and builds its table.
void FindTablesInGrid(RulingGrid& grid, TableList& tables, std::vector<RulingGrid>& setAside,
                      const FilledAreaQueue& fills, const RulingLines& lines, int nesting = 0);

}  // namespace Core
