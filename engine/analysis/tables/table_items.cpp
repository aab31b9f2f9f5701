/*
 * Implements the table tree: rows and columns pass each walk on to their children, and cells end
 * it by adding themselves or their contents. Nested tables hang from cells rather than being
 * children, so each walk decides for itself whether to enter them. A table's bounds and element
 * set are derived from its cells on request and do not follow later changes to the tree.
 */
#include "engine/analysis/tables/table_items.h"

#include <stdexcept>

namespace Core {

Item::~Item() {
    std::vector<std::shared_ptr<Item>> pending = std::move(children);
    while (!pending.empty()) {
        std::shared_ptr<Item> last = std::move(pending.back());
        pending.pop_back();
        // Only a sole owner's children may be taken: the node then dies with an empty list, so its
        // own destructor has nothing to descend into. A node that is still held elsewhere keeps
        // its subtree whole.
        if (last.use_count() == 1) {
            for (auto& child : last->children) {
                pending.push_back(std::move(child));
            }
            last->children.clear();
        }
    }
}

void Item::CollectCellRectangles(std::vector<Math::Rectangle>& out) const {
    for (const auto& child : children) {
        child->CollectCellRectangles(out);
    }
}

void Item::CollectElements(ElementRefSet& out, bool deep) const {
    out.insert(elements.begin(), elements.end());
    for (const auto& child : children) {
        child->CollectElements(out, deep);
    }
}

void Item::CollectCells(std::vector<Cell*>& out) {
    for (const auto& child : children) {
        child->CollectCells(out);
    }
}

bool Item::HasText() const {
    for (const auto& child : children) {
        if (child->HasText()) {
            return true;
        }
    }
    return false;
}

void Item::CollectCellsWithParents(std::vector<std::pair<Cell*, Item*>>& out, Item*) {
    for (const auto& child : children) {
        // Passes itself on as the parent, which is why the incoming one is ignored; a cell thus
        // gets its direct holder.
        child->CollectCellsWithParents(out, this);
    }
}

Cell::Cell(const Math::Rectangle& rectangle, const ElementRefSet& cellElements,
           std::shared_ptr<CellBorder> cellBorder, const CellBackground& cellBackground)
    : Item(rectangle), border(std::move(cellBorder)), background(cellBackground) {
    elements = cellElements;
}

void Cell::CollectCellRectangles(std::vector<Math::Rectangle>& out) const {
    out.push_back(rect);
    for (const auto& table : nestedTables) {
        table->CollectCellRectangles(out);
    }
}

void Cell::CollectElements(ElementRefSet& out, bool deep) const {
    out.insert(elements.begin(), elements.end());
    for (const auto& child : children) {
        // Nested tables are entered only by the branch below, when deep is set.
        child->CollectElements(out, false);
    }
    if (deep) {
        for (const auto& table : nestedTables) {
            table->CollectElements(out, deep);
        }
    }
}

void Cell::CollectCells(std::vector<Cell*>& out) {
    out.push_back(this);
}

bool Cell::HasText() const {
    return !textBlocks.empty();
}

void Cell::CollectCellsWithParents(std::vector<std::pair<Cell*, Item*>>& out, Item* parent) {
    out.emplace_back(this, parent);
}

void Table::UpdateBounds() {
    std::vector<Cell*> cells;
    CollectCells(cells);
    if (cells.empty()) {
        throw std::out_of_range("table without cells");
    }
    // Starts from a cell and not from the current rectangle, which may still be the constructor's
    // point and would be drawn into the union.
    rect = cells.front()->rect;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        rect.Unite(cells[i]->rect);
    }
}

void Table::CollectCellElements() {
    std::vector<Cell*> cells;
    CollectCells(cells);
    for (const Cell* cell : cells) {
        ElementRefSet set;
        cell->CollectElements(set, false);
        // Adds to the set without clearing it, so elements from an earlier call stay.
        cellElements.insert(set.begin(), set.end());
    }
}

namespace {

void PushNestedReversed(Table& table, std::vector<std::shared_ptr<Table>>& stack) {
    std::vector<Cell*> cells;
    table.CollectCells(cells);
    // Both levels are pushed backwards so that they pop in reading order: cells holding A, B and
    // then C push C, B, A and pop A, B, C.
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
        const auto& nested = (*cell)->nestedTables;
        stack.insert(stack.end(), nested.rbegin(), nested.rend());
    }
}

}  // namespace

void CollectNestedTables(Table& table, TableList& out) {
    // Depth first, each table followed by its own nested tables, with a work stack.
    std::vector<std::shared_ptr<Table>> stack;
    PushNestedReversed(table, stack);
    while (!stack.empty()) {
        std::shared_ptr<Table> next = std::move(stack.back());
        stack.pop_back();
        // Runs before the table is moved into the output, while the pointer is still valid. Its
        // nested tables land above its waiting siblings, so they come out before them.
        PushNestedReversed(*next, stack);
        out.push_back(std::move(next));
    }
}

}  // namespace Core
