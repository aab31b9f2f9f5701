#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "convert/preprocessing/table_object.h"
#include "convert/preprocessing/text_range.h"
#include "engine/analysis/tables/table_items.h"
#include "engine/base/geometry/matrix.h"
#include "engine/text/blocks/text_block.h"

namespace Converter::Preprocessing {

// Turns a recognised table into a converter's table object: the grid of its cells' edges in
// output coordinates and a record for each cell at the place of its upper left corner, with
// its border sides, its fill (the subclass's ApplyCellFormat) and its text, each block made
// into a text object by the converter's text extractor. TableObjectT derives from
// TableObject<TextObjectT>; TextExtractorT answers Extract(range, page transform, rotation)
// with a shared pointer to an object that may be a TextObjectT.
template <class TableObjectT, class TextObjectT, class TextExtractorT>
class TableExtractor : public std::enable_shared_from_this<
                           TableExtractor<TableObjectT, TextObjectT, TextExtractorT>> {
public:
    using CellRecord = Cell<TextObjectT>;

    explicit TableExtractor(std::shared_ptr<TextExtractorT> textExtractor)
        : textExtractor_(std::move(textExtractor)) {}
    virtual ~TableExtractor() = default;
    TableExtractor(const TableExtractor&) = delete;
    TableExtractor& operator=(const TableExtractor&) = delete;

    std::shared_ptr<TableObjectT> CreateTableObject(Core::Table& table,
                                                    const Math::Matrix& pageTransform,
                                                    int32_t rotation) {
        Math::Rectangle bounds = table.GetPosition();
        pageTransform.TransformRectangle(bounds);
        std::swap(bounds.bottom, bounds.top);
        auto object = std::make_shared<TableObjectT>(bounds);
        BuildGrid(table, *object, pageTransform);
        FillCells(table, *object, pageTransform, rotation);
        return object;
    }

    // The edges of every cell, each value once, ascending.
    virtual void BuildGrid(Core::Table& table, TableObjectT& object,
                           const Math::Matrix& pageTransform) {
        std::set<float> rows;
        std::set<float> columns;
        CollectEdges(table, pageTransform, rows, columns);
        StoreEdges(object, rows, columns);
    }

    // The cells' edges in output coordinates; `each` sees every cell with its rectangle there.
    static void CollectEdges(
        Core::Table& table, const Math::Matrix& pageTransform, std::set<float>& rows,
        std::set<float>& columns,
        const std::function<void(const Core::Cell&, const Math::Rectangle&)>& each = {}) {
        std::vector<Core::Cell*> cells;
        table.CollectCells(cells);
        for (const Core::Cell* cell : cells) {
            Math::Rectangle box = cell->GetPosition();
            pageTransform.TransformRectangle(box);
            rows.insert(box.bottom);
            rows.insert(box.top);
            columns.insert(box.left);
            columns.insert(box.right);
            if (each)
                each(*cell, box);
        }
    }
    static void StoreEdges(TableObjectT& object, const std::set<float>& rows,
                           const std::set<float>& columns) {
        object.rowEdges.assign(rows.begin(), rows.end());
        object.columnEdges.assign(columns.begin(), columns.end());
        object.rowCount = static_cast<int32_t>(object.rowEdges.size()) - 1;
        object.columnCount = static_cast<int32_t>(object.columnEdges.size()) - 1;
    }

    // The format of the recognised cell applied to its record, which stands at the position.
    virtual void ApplyCellFormat(TableObjectT& object, Core::Cell& cell,
                                 const CellPosition& position, const Math::Matrix& pageTransform,
                                 int32_t rotation) = 0;

    void FillCells(Core::Table& table, TableObjectT& object, const Math::Matrix& pageTransform,
                   int32_t rotation) {
        InitCellMatrix(object);
        std::vector<Core::Cell*> cells;
        table.CollectCells(cells);
        for (Core::Cell* cell : cells) {
            const CellPosition position = GetCellPosition(*cell, object, pageTransform);
            auto record = std::make_shared<CellRecord>();
            // A cell of no height on the lowest edge (no width on the rightmost) starts no row
            // (column) of the grid.
            if (object.cells.empty() ||
                position.firstRow >= static_cast<int32_t>(object.cells.size()) ||
                position.firstColumn >= static_cast<int32_t>(object.cells.front().size()))
                continue;
            object.cells[position.firstRow][position.firstColumn] = record;
            AssignCellText(*record, *cell, pageTransform, rotation);
            ApplyCellFormat(object, *cell, position, pageTransform, rotation);
        }
    }

    void InitCellMatrix(TableObjectT& object) {
        if (object.rowCount <= 0)
            return;
        object.cells.assign(static_cast<size_t>(object.rowCount),
                            std::vector<std::shared_ptr<CellRecord>>(
                                static_cast<size_t>(std::max(object.columnCount, 0))));
    }

    CellPosition GetCellPosition(const Core::Cell& cell, const TableObjectT& object,
                                 const Math::Matrix& pageTransform) const {
        Math::Rectangle box = cell.GetPosition();
        pageTransform.TransformRectangle(box);
        const auto indexOf = [](const std::vector<float>& edges, float value) {
            return static_cast<int32_t>(std::find(edges.begin(), edges.end(), value) -
                                        edges.begin());
        };
        CellPosition position;
        position.firstColumn = indexOf(object.columnEdges, box.left);
        position.endColumn = indexOf(object.columnEdges, box.right);
        position.firstRow = indexOf(object.rowEdges, std::min(box.bottom, box.top));
        position.endRow = indexOf(object.rowEdges, std::max(box.bottom, box.top));
        return position;
    }

    // Each block of the cell through the text extractor; what comes back as a text object is
    // kept, lowest on the page first.
    void AssignCellText(CellRecord& record, Core::Cell& cell, const Math::Matrix& pageTransform,
                        int32_t rotation) {
        for (const Core::TextBlock& block : cell.textBlocks) {
            // From the first run on: a block without runs gives an empty range.
            const TextRange range{&block, 0, Core::TextBlockIterator(&block, 0), block.End()};
            auto text = std::dynamic_pointer_cast<TextObjectT>(
                textExtractor_->Extract(range, pageTransform, rotation));
            if (text != nullptr)
                record.textObjects.push_back(std::move(text));
        }
        std::sort(record.textObjects.begin(), record.textObjects.end(),
                  [](const std::shared_ptr<TextObjectT>& a, const std::shared_ptr<TextObjectT>& b) {
                      return a->GetBounds().top > b->GetBounds().top;
                  });
    }

    // The side of the page's own table that shows as `side` once the page is turned, its width
    // in output units.
    void SetBorderSide(const Core::CellBorder& border, CellRecord& record, int32_t side,
                       const Math::Matrix& pageTransform, int32_t rotation) const {
        const int32_t read = BorderSideOnPage(side, rotation);
        float width = border.GetWidth(read);
        float height = width;
        pageTransform.TransformSize(width, height);
        CellBorderSide& target = record.borders[static_cast<size_t>(side)];
        target.colour = border.GetColor(read);
        target.width = width;
        target.present = border.HasBorder(read) != 0;
    }

    // The side of the unturned page that shows as `side` under the rotation; a rotation that is
    // not a quarter turn counts as the nearest one.
    static int32_t BorderSideOnPage(int32_t side, int32_t rotation) {
        const int32_t quarters =
            static_cast<int32_t>(std::lround(static_cast<double>(rotation) / 90.0));
        return (((side - quarters) % 4) + 4) % 4;
    }

    const std::shared_ptr<TextExtractorT>& GetTextExtractor() const { return textExtractor_; }

private:
    std::shared_ptr<TextExtractorT> textExtractor_;
};

}  // namespace Converter::Preprocessing
