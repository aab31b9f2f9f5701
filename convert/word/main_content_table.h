#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "convert/word/extracted_object.h"
#include "convert/word/section_property.h"
#include "convert/word/write_context.h"
#include "engine/base/geometry/rectangle.h"

namespace Converter::WordConverter {

// The flowing text of a page as rows (bands of the page) of cells (the band's columns) of
// objects, written as one section per row: one cell gives a section with the row's margins,
// several give a section of columns with the cells' widths and gaps.
class MainContentTable {
public:
    using ObjectGroup = std::vector<std::shared_ptr<ExtractedObject>>;
    // Where a cell stands in its row.
    enum CellPosition { kMiddle = 0, kFirst = 1, kLast = 2, kSingle = 3 };

    class Cell {
    public:
        void AddObject(std::shared_ptr<ExtractedObject> object);
        // The first object's box united with the others'; kept when there is no object.
        void UpdateBox();
        size_t ObjectCount() const { return objects_.size(); }
        const std::shared_ptr<ExtractedObject>& GetObject(size_t index) const {
            return objects_.at(index);
        }
        // The object's left edge from the cell's, the cell's right edge from the object's.
        float LeftIndent(size_t index) const;
        float RightIndent(size_t index) const;
        float Width() const;
        void SetVerticalExtent(float top, float bottom);
        // By top, then by left.
        void SortObjects();
        Math::Rectangle& Box() { return box_; }
        const Math::Rectangle& Box() const { return box_; }

    private:
        std::vector<std::shared_ptr<ExtractedObject>> objects_;
        Math::Rectangle box_{0.0f, 0.0f, 0.0f, 0.0f};
    };

    class Row {
    public:
        void AddCell(const ObjectGroup& group);
        void UpdateBox();
        // Every cell takes the row's top and bottom.
        void StretchCells();
        size_t CellCount() const { return cells_.size(); }
        Cell& GetCell(size_t index) { return cells_.at(index); }
        const Cell& GetCell(size_t index) const { return cells_.at(index); }
        // From this cell's right edge to the next one's left edge.
        float SpaceAfter(size_t index) const;
        // The first cell reaches left to `left`, the last right to `right`: the row fills the
        // page's text frame, its text kept in place by the paragraphs' indents.
        void StretchAcross(float left, float right);
        void SortCells();
        const Math::Rectangle& Box() const { return box_; }

    private:
        std::vector<Cell> cells_;
        Math::Rectangle box_{0.0f, 0.0f, 0.0f, 0.0f};
    };

    // Each written text object adds `step` to the page's progress and reports it; `cancel` is
    // asked before every row, cell and object.
    MainContentTable(float* progress, float step, std::function<void(float)> onProgress,
                     std::function<bool()> cancel);
    virtual ~MainContentTable();

    void AddRow(std::vector<ObjectGroup> columns);
    void UpdateBounds();
    void SortRows();
    // Page positions (PagePosition): 2 a middle page, 3 the first, 4 the last, 5 the only page.
    // `above` is the height (cm) of what the page's flow already holds at its top (the
    // paragraph that anchors its floating objects).
    void Write(WriteContext& context, float pageWidth, float pageHeight, int32_t pagePosition,
               float above = 0.0f);

    const std::vector<Row>& Rows() const { return rows_; }
    const Math::Rectangle& Box() const { return box_; }

    // Whether the page starts and ends the document; each page is a document of its own when
    // an office program of version 12 or later takes the pages.
    static std::pair<bool, bool> PageSectionFlags(const WriteContext& context,
                                                  int32_t pagePosition);

private:
    void WriteEmptyPage(const WriteContext& context, int32_t pagePosition);
    float WriteRow(WriteContext& context, size_t index, float y);
    float WriteSpaceAboveColumns(WriteContext& context, size_t index, float y);
    float WriteCell(WriteContext& context, const Cell& cell, float y, float overlap,
                    CellPosition position, float columnsLowered, float spacer);
    bool Cancelled() const { return cancel_ && cancel_(); }

    std::vector<Row> rows_;
    Math::Rectangle box_{0.0f, 0.0f, 0.0f, 0.0f};
    float* progress_;
    float step_;
    std::function<void(float)> onProgress_;
    std::function<bool()> cancel_;
    std::unique_ptr<SectionProperty> section_;
};

}  // namespace Converter::WordConverter
