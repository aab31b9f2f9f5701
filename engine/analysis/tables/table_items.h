#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/analysis/tables/cell_border.h"
#include "engine/analysis/tables/element_ref_set.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/text/blocks/text_block.h"

namespace Core {

class Cell;
class Table;

// The fill behind a cell: 0xRRGGBB when filled.
struct CellBackground {
    uint8_t filled = 0;
    int32_t color = 0;

    bool operator==(const CellBackground&) const = default;
    // Unfilled backgrounds are equal whatever colour they carry; filled ones by colour.
    bool Equals(const CellBackground& other) const noexcept {
        if (filled == 0 || other.filled == 0)
            return filled == 0 && other.filled == 0;
        return color == other.color;
    }
};

// A node of a recognised table tree in page space: its rectangle, its children in order and
// the page elements that lie inside it.
class Item {
public:
    // Copies the rectangle's coordinates and sets both of its flags.
    explicit Item(const Math::Rectangle& rectangle) { rect.Assign(rectangle); }
    // Releases the subtree without recursion: a table of many rows can be as deep as it has
    // rows.
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // The rectangle of every cell below the item, depth first.
    virtual void CollectCellRectangles(std::vector<Math::Rectangle>& out) const;
    // The item's elements and its children's; `deep` also enters cells' nested tables.
    virtual void CollectElements(ElementRefSet& out, bool deep) const;
    // Every cell below the item, depth first; nested tables are not entered.
    virtual void CollectCells(std::vector<Cell*>& out);
    virtual bool HasText() const;
    // Every cell below the item with the item that holds it.
    virtual void CollectCellsWithParents(std::vector<std::pair<Cell*, Item*>>& out, Item* parent);

    Math::Rectangle& GetPosition() { return rect; }
    const Math::Rectangle& GetPosition() const { return rect; }
    void AddChild(std::shared_ptr<Item> child) { children.push_back(std::move(child)); }
    // An empty pointer for an index at or above the count.
    std::shared_ptr<Item> GetChild(std::size_t index) const {
        return index < children.size() ? children[index] : nullptr;
    }
    std::size_t GetChildCount() const { return children.size(); }
    std::vector<std::shared_ptr<Item>>& GetChildren() { return children; }
    const std::vector<std::shared_ptr<Item>>& GetChildren() const { return children; }
    void AddElements(const Item& other) {
        elements.insert(other.elements.begin(), other.elements.end());
    }

    Math::Rectangle rect;
    std::vector<std::shared_ptr<Item>> children;
    ElementRefSet elements;
};

// A row of the table, made by a cut along horizontal lines; its children are columns or cells.
class Row final : public Item {
public:
    using Item::Item;
};

// A column of the table, made by a cut along vertical lines; its children are rows or cells.
class Column final : public Item {
public:
    using Item::Item;
};

// A leaf of the tree: the cell's text, its border, its fill and the tables nested inside it.
class Cell final : public Item {
public:
    Cell(const Math::Rectangle& rectangle, const ElementRefSet& cellElements,
         std::shared_ptr<CellBorder> cellBorder, const CellBackground& cellBackground);

    void CollectCellRectangles(std::vector<Math::Rectangle>& out) const override;
    void CollectElements(ElementRefSet& out, bool deep) const override;
    void CollectCells(std::vector<Cell*>& out) override;
    bool HasText() const override;
    void CollectCellsWithParents(std::vector<std::pair<Cell*, Item*>>& out, Item* parent) override;

    // Empty when built; the converters' cell text stage fills it.
    std::vector<TextBlock>& GetTextBlocks() { return textBlocks; }
    const std::vector<TextBlock>& GetTextBlocks() const { return textBlocks; }
    std::vector<std::shared_ptr<Table>>& GetNestedTables() { return nestedTables; }
    const std::vector<std::shared_ptr<Table>>& GetNestedTables() const { return nestedTables; }
    std::shared_ptr<CellBorder> GetBorder() const { return border; }
    CellBackground GetBackground() const { return background; }

    std::vector<TextBlock> textBlocks;
    std::vector<std::shared_ptr<Table>> nestedTables;
    std::shared_ptr<CellBorder> border;
    CellBackground background;
};

// The root of a recognised table: the page element it was found from and the elements of its
// cells.
class Table final : public Item {
public:
    // A degenerate rectangle at the point until UpdateBounds.
    explicit Table(const Math::Point& at) : Item(Math::Rectangle(at.x, at.y, at.x, at.y)) {}

    void SetSource(PageElement* element) { source = element; }
    PageElement* GetSource() const { return source; }
    ElementRefSet& GetCellElements() { return cellElements; }
    const ElementRefSet& GetCellElements() const { return cellElements; }
    // The union of the cells' rectangles; throws std::out_of_range without cells, leaving the
    // rectangle as it was.
    void UpdateBounds();
    // The elements of every cell, nested tables left out.
    void CollectCellElements();

    PageElement* source = nullptr;
    ElementRefSet cellElements;
};

// The tables of a page or nested in a cell, in order.
using TableList = std::vector<std::shared_ptr<Table>>;

// Every table nested in the table's cells, and in theirs, depth first.
void CollectNestedTables(Table& table, TableList& out);

}  // namespace Core
