#include "engine/analysis/tables/cell_text_splitter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <stdexcept>

namespace Core {

namespace {

// The interval of the block's page box along the axis.
std::pair<float, float> Extent(const TextBlock& block, int direction) {
    const Math::Rectangle box = block.GetBoundingBox();
    return direction == 0 ? std::make_pair(box.left, box.right)
                          : std::make_pair(box.bottom, box.top);
}

// Starts ascending, a start that is not a number after all others.
bool StartLess(const TextGroup& a, const TextGroup& b) {
    if (std::isnan(a.start))
        return false;
    if (std::isnan(b.start))
        return true;
    return a.start < b.start;
}

}  // namespace

std::vector<TextGroup> BuildTextGroups(const std::vector<TextBlock*>& blocks, int direction) {
    std::vector<TextGroup> groups;
    for (TextBlock* block : blocks) {
        const auto [start, end] = Extent(*block, direction);
        AddToGroups(groups, TextGroup{start, end, {block}});
    }
    return groups;
}

void AddToGroups(std::vector<TextGroup>& groups, TextGroup group) {
    // Each merge takes a group off the list, so a whole build scans O(n^2) groups at most.
    for (;;) {
        auto overlapping = std::find_if(groups.begin(), groups.end(), [&](const TextGroup& g) {
            return g.start <= group.end && g.end >= group.start;
        });
        if (overlapping == groups.end())
            break;
        group.start = std::min(group.start, overlapping->start);
        group.end = std::max(group.end, overlapping->end);
        group.blocks.insert(group.blocks.end(), overlapping->blocks.begin(),
                            overlapping->blocks.end());
        groups.erase(overlapping);
    }
    groups.push_back(std::move(group));
}

void SpreadGroups(std::vector<TextGroup>& groups, const Math::Rectangle& cell, int direction) {
    if (groups.empty())
        return;
    groups.front().start = direction == 0 ? cell.left : std::min(cell.bottom, cell.top);
    groups.back().end = direction == 0 ? cell.right : std::max(cell.bottom, cell.top);
    for (size_t i = 1; i < groups.size(); ++i) {
        TextGroup& c = groups[i - 1];
        TextGroup& d = groups[i];
        const float half = (d.start - c.end) * 0.5f;
        c.end += half;
        d.start -= half;
    }
}

std::shared_ptr<EachSideParamsBorder> MakeSubCellBorder(const Cell& cell,
                                                        const Math::Rectangle& rectangle) {
    const Math::Rectangle& whole = cell.rect;
    const float mine[4] = {rectangle.left, rectangle.top, rectangle.right, rectangle.bottom};
    const float its[4] = {whole.left, whole.top, whole.right, whole.bottom};
    BorderParams sides[4];
    for (int32_t side = 0; side < 4; ++side) {
        if (mine[side] == its[side] && cell.border != nullptr)
            sides[side] = cell.border->GetParams(side);
    }
    return std::make_shared<EachSideParamsBorder>(sides[0], sides[1], sides[2], sides[3]);
}

std::shared_ptr<Cell> MakeSubCell(const Cell& cell, const TextGroup& group, int direction) {
    Math::Rectangle rectangle(cell.rect);
    if (direction == 0) {
        rectangle.left = group.start;
        rectangle.right = group.end;
    } else if (rectangle.top >= rectangle.bottom) {
        rectangle.bottom = group.start;
        rectangle.top = group.end;
    } else {
        rectangle.top = group.start;
        rectangle.bottom = group.end;
    }
    return std::make_shared<Cell>(rectangle, ElementRefSet(), MakeSubCellBorder(cell, rectangle),
                                  cell.background);
}

CellTextSplitter::CellTextSplitter(Cell* cell, Item* parent, std::vector<TextBlock*>& blocks,
                                   std::vector<TextBlock>& sink,
                                   std::shared_ptr<BaseCellTextParamAnalyser> analyser)
    : cell_(cell), parent_(parent), blocks_(blocks), sink_(sink), analyser_(std::move(analyser)) {}

void CellTextSplitter::Decompose(int direction) {
    // Sub-cells are cut further before their siblings; a stack of them keeps that order
    // without recursion, however deep the cuts go.
    std::vector<Task> pending;
    Task first{cell_, parent_, &blocks_, {}};
    if (analyser_->AcceptsBlocks(blocks_) ||
        (!TrySplit(first, direction, pending) && !TrySplit(first, 1 - direction, pending)))
        FillCell(first);
    PassRemaining(first);
    while (!pending.empty()) {
        Task task = std::move(pending.back());
        pending.pop_back();
        task.blocks = &task.own;
        // A sub-cell is cut the other way first.
        if (analyser_->AcceptsBlocks(task.own) ||
            (!TrySplit(task, 1 - task.cut, pending) && !TrySplit(task, task.cut, pending)))
            FillCell(task);
        PassRemaining(task);
    }
}

bool CellTextSplitter::TrySplit(Task& task, int direction, std::vector<Task>& pending) {
    std::vector<TextGroup> groups = BuildTextGroups(*task.blocks, direction);
    if (groups.size() <= 1)
        return false;
    std::vector<std::shared_ptr<Item>>& siblings = task.parent->GetChildren();
    const auto place = std::find_if(siblings.begin(), siblings.end(),
                                    [&](const auto& child) { return child.get() == task.cell; });
    if (place == siblings.end())
        throw std::out_of_range("the cell is not among its parent's children");
    task.blocks->clear();
    std::stable_sort(groups.begin(), groups.end(), StartLess);
    SpreadGroups(groups, task.cell->rect, direction);
    std::shared_ptr<Item> container;
    if (direction == 0)
        container = std::make_shared<Row>(task.cell->rect);
    else
        container = std::make_shared<Column>(task.cell->rect);
    container->AddElements(*task.parent);
    const size_t first = pending.size();
    for (TextGroup& group : groups) {
        std::shared_ptr<Cell> sub = MakeSubCell(*task.cell, group, direction);
        container->AddChild(sub);
        pending.push_back(
            Task{sub.get(), container.get(), nullptr, std::move(group.blocks), direction});
    }
    // Popped from the back: the first group's sub-cell is placed first.
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    // The cell goes here; the container keeps the sub-cells alive.
    *place = std::move(container);
    task.cell = nullptr;
    return true;
}

void CellTextSplitter::FillCell(Task& task) {
    std::vector<TextBlock*>& blocks = *task.blocks;
    // The taken blocks' vertical extents share no height, so they lie apart: bottom -> top.
    std::map<float, float> taken;
    std::vector<TextBlock*> chosen;
    std::vector<TextBlock*> left;
    for (TextBlock* block : blocks) {
        const auto [bottom, top] = Extent(*block, 1);
        // An extent that is not a number shares no height with anything, as comparisons go,
        // and has no place in the order.
        if (!std::isnan(bottom) && !std::isnan(top)) {
            // The nearest taken extent starting at or below this top is the only candidate.
            const auto above = taken.upper_bound(top);
            if (above != taken.begin() && std::prev(above)->second >= bottom) {
                left.push_back(block);
                continue;
            }
            taken.emplace(bottom, top);
        }
        chosen.push_back(block);
    }
    blocks = std::move(left);
    // An analyser that refuses even no block at all would have nothing left to take off.
    while (!chosen.empty() && !analyser_->AcceptsBlocks(chosen)) {
        sink_.push_back(*chosen.back());
        chosen.pop_back();
    }
    for (TextBlock* block : chosen)
        task.cell->textBlocks.push_back(*block);
}

void CellTextSplitter::PassRemaining(Task& task) {
    for (TextBlock* block : *task.blocks)
        sink_.push_back(*block);
}

}  // namespace Core
