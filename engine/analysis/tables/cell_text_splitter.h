#pragma once

#include <memory>
#include <vector>

#include "engine/analysis/tables/base_cell_text_param_analyser.h"
#include "engine/analysis/tables/cell_border.h"
#include "engine/analysis/tables/table_items.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/text/blocks/text_block.h"

namespace Core {

// One interval of the text blocks' shadows on an axis, with the blocks that cast it.
struct TextGroup {
    float start = 0.0f;
    float end = 0.0f;
    std::vector<TextBlock*> blocks;
};

// Places the text blocks that fall in a cell: into the cell when the analyser accepts them
// together, else into sub-cells cut along the empty gaps between them (a row of them side by
// side for direction 0, a column from the bottom up for direction 1, each cut further the other
// way first), which replace the cell in its parent. What no cell takes is copied to the sink.
// Every block given ends up once, as a copy, in one cell or in the sink.
class CellTextSplitter {
public:
    // The cell must be one of the parent's children; the blocks, the sink and the analyser
    // belong to the caller. The splitter takes the blocks off the list as it places them.
    CellTextSplitter(Cell* cell, Item* parent, std::vector<TextBlock*>& blocks,
                     std::vector<TextBlock>& sink,
                     std::shared_ptr<BaseCellTextParamAnalyser> analyser);

    // Places every block. When the cell is cut it is released by its parent and must not be
    // used afterwards. std::out_of_range, before anything changes, when the cell has to be cut
    // and is not among the parent's children.
    void Decompose(int direction);

private:
    // A cell still to place blocks in; sub-cells own the blocks of their group and remember
    // the direction of the cut that made them.
    struct Task {
        Cell* cell;
        Item* parent;
        std::vector<TextBlock*>* blocks;
        std::vector<TextBlock*> own;
        int cut = 0;
    };

    // Cuts the cell when its blocks fall into more than one group along the direction; the
    // sub-cells' tasks are pushed so that they are placed left to right or bottom up.
    bool TrySplit(Task& task, int direction, std::vector<Task>& pending);
    void FillCell(Task& task);
    void PassRemaining(Task& task);

    Cell* cell_;
    Item* parent_;
    std::vector<TextBlock*>& blocks_;
    std::vector<TextBlock>& sink_;
    std::shared_ptr<BaseCellTextParamAnalyser> analyser_;
};

// The groups of the blocks' extents along the axis (x for 0, y for 1), in the order they formed.
std::vector<TextGroup> BuildTextGroups(const std::vector<TextBlock*>& blocks, int direction);
// Adds the group, merged with every group it overlaps (touching counts): the first overlapping
// one is taken in, its blocks after the new group's, and the scan starts again; a group that
// overlaps none goes at the end.
void AddToGroups(std::vector<TextGroup>& groups, TextGroup group);
// Stretches groups sorted by start to tile the cell along the axis: the outer ends to the cell's
// sides, each gap split in its middle.
void SpreadGroups(std::vector<TextGroup>& groups, const Math::Rectangle& cell, int direction);
// The cell's border on the sides that the rectangle shares exactly with the cell; none on the
// sides a cut made.
std::shared_ptr<EachSideParamsBorder> MakeSubCellBorder(const Cell& cell,
                                                        const Math::Rectangle& rectangle);
// The part of the cell that the group spans, with its border and the cell's background; no
// elements.
std::shared_ptr<Cell> MakeSubCell(const Cell& cell, const TextGroup& group, int direction);

}  // namespace Core
