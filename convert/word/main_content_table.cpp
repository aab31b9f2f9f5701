#include "convert/word/main_content_table.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "convert/word/main_stream.h"
#include "convert/word/paragraph_property.h"
#include "convert/word/text_block_paragraphs.h"
#include "convert/word/word_units.h"

namespace Converter::WordConverter {

namespace {

// One point, in centimetres: the height of the paragraph that opens a band's first column.
constexpr float kSpacerHeight = 2.54f / 72.0f;

// The space from `y` down to the cell's first text; none when the cell opens with no text.
std::optional<float> SpaceAbove(const MainContentTable::Cell& cell, float y) {
    if (cell.ObjectCount() == 0 || !std::dynamic_pointer_cast<TextObject>(cell.GetObject(0)))
        return std::nullopt;
    return std::max(cell.GetObject(0)->GetBoundingBox().top - y, 0.0f);
}

// The least space from `y` down to the text of a row's columns, when its first column opens
// with text: the space every column of the row has above it.
std::optional<float> LeastSpaceAboveColumns(const MainContentTable::Row& row, float y) {
    const std::optional<float> first = SpaceAbove(row.GetCell(0), y);
    if (!first)
        return std::nullopt;
    float least = *first;
    for (size_t j = 1; j < row.CellCount(); ++j) {
        if (const std::optional<float> space = SpaceAbove(row.GetCell(j), y))
            least = std::min(least, *space);
    }
    return least;
}

}  // namespace

void MainContentTable::Cell::AddObject(std::shared_ptr<ExtractedObject> object) {
    objects_.push_back(std::move(object));
}

void MainContentTable::Cell::UpdateBox() {
    if (objects_.empty())
        return;
    box_ = objects_.front()->GetBoundingBox();
    for (size_t i = 1; i < objects_.size(); ++i)
        box_.Unite(objects_[i]->GetBoundingBox());
}

float MainContentTable::Cell::LeftIndent(size_t index) const {
    return GetObject(index)->GetBoundingBox().left - box_.left;
}

float MainContentTable::Cell::RightIndent(size_t index) const {
    return box_.right - GetObject(index)->GetBoundingBox().right;
}

float MainContentTable::Cell::Width() const {
    return std::fabs(box_.right - box_.left);
}

void MainContentTable::Cell::SetVerticalExtent(float top, float bottom) {
    box_.top = top;
    box_.bottom = bottom;
}

void MainContentTable::Cell::SortObjects() {
    std::stable_sort(objects_.begin(), objects_.end(), [](const auto& a, const auto& b) {
        const Math::Rectangle boxA = a->GetBoundingBox();
        const Math::Rectangle boxB = b->GetBoundingBox();
        if (boxA.top != boxB.top)
            return boxA.top < boxB.top;
        return boxA.left < boxB.left;
    });
}

void MainContentTable::Row::AddCell(const ObjectGroup& group) {
    Cell cell;
    for (const auto& object : group)
        cell.AddObject(object);
    cell.UpdateBox();
    cells_.push_back(std::move(cell));
}

void MainContentTable::Row::UpdateBox() {
    if (cells_.empty())
        return;
    box_ = cells_.front().Box();
    for (size_t i = 1; i < cells_.size(); ++i)
        box_.Unite(cells_[i].Box());
}

void MainContentTable::Row::StretchCells() {
    for (Cell& cell : cells_)
        cell.SetVerticalExtent(box_.top, box_.bottom);
}

float MainContentTable::Row::SpaceAfter(size_t index) const {
    return cells_.at(index + 1).Box().left - cells_.at(index).Box().right;
}

void MainContentTable::Row::StretchAcross(float left, float right) {
    if (cells_.empty())
        return;
    cells_.front().Box().left = std::min(cells_.front().Box().left, left);
    cells_.back().Box().right = std::max(cells_.back().Box().right, right);
    box_.left = std::min(box_.left, left);
    box_.right = std::max(box_.right, right);
}

void MainContentTable::Row::SortCells() {
    std::sort(cells_.begin(), cells_.end(),
              [](const Cell& a, const Cell& b) { return a.Box().left < b.Box().left; });
    for (Cell& cell : cells_)
        cell.SortObjects();
}

MainContentTable::MainContentTable(float* progress, float step,
                                   std::function<void(float)> onProgress,
                                   std::function<bool()> cancel)
    : progress_(progress),
      step_(step),
      onProgress_(std::move(onProgress)),
      cancel_(std::move(cancel)) {}

MainContentTable::~MainContentTable() = default;

void MainContentTable::AddRow(std::vector<ObjectGroup> columns) {
    Row row;
    for (const ObjectGroup& group : columns)
        row.AddCell(group);
    row.UpdateBox();
    row.StretchCells();
    rows_.push_back(std::move(row));
}

void MainContentTable::UpdateBounds() {
    if (rows_.empty())
        return;
    box_ = rows_.front().Box();
    for (size_t i = 1; i < rows_.size(); ++i)
        box_.Unite(rows_[i].Box());
}

void MainContentTable::SortRows() {
    std::sort(rows_.begin(), rows_.end(),
              [](const Row& a, const Row& b) { return a.Box().top < b.Box().top; });
    for (Row& row : rows_)
        row.SortCells();
}

std::pair<bool, bool> MainContentTable::PageSectionFlags(const WriteContext& context,
                                                         int32_t pagePosition) {
    if (context.useWord && context.wordVersion > 11)
        return {false, true};
    return {pagePosition == 3 || pagePosition == 5, pagePosition == 4 || pagePosition == 5};
}

void MainContentTable::WriteEmptyPage(const WriteContext& context, int32_t pagePosition) {
    section_->InsertSection();
    if (context.useWord && context.wordVersion >= 12) {
        section_->InsertLastSectionBreakInDocument(true);
        return;
    }
    switch (pagePosition) {
        case 2:
            section_->InsertSectionBreak(true);
            break;
        case 3:
            section_->InsertSectionBreak(false);
            break;
        case 4:
            section_->InsertLastSectionBreakInDocument(true);
            break;
        case 5:
            section_->InsertLastSectionBreakInDocument(false);
            break;
        default:
            break;
    }
}

void MainContentTable::Write(WriteContext& context, float pageWidth, float pageHeight,
                             int32_t pagePosition, float above) {
    section_ =
        std::make_unique<SectionProperty>(&context.stream->GetStream(), context.packageOutput);
    section_->SetPageSize(pageWidth, pageHeight);
    if (rows_.empty()) {
        WriteEmptyPage(context, pagePosition);
        return;
    }
    if (Cancelled())
        return;
    const auto [startsDocument, endsDocument] = PageSectionFlags(context, pagePosition);
    // Every section of the page gets the page's one text frame, the span of all its rows:
    // Writer lays continuous sections out on one page with the margins of the first and keeps
    // every later one within them, so that a row written with margins of its own wraps inside
    // the first row's width and the page overflows. Writer reads the package as well as the
    // page documents handed to it. Each row fills the frame and its paragraphs' indents keep
    // the text where it stood.
    for (Row& row : rows_)
        row.StretchAcross(box_.left, box_.right);
    float y = 0.0f;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (Cancelled())
            return;
        section_->InsertSection();
        // What the flow holds above the first row stands in the top margin: below it, every
        // line would stand that much lower than on the page, and a foot line at the page's
        // foot would go onto a page of its own.
        const float top = std::max(box_.top - above, 0.0f);
        if (i == 0) {
            section_->SetTopMargin(top);
            section_->SetBottomMargin(0.0f);
        }
        section_->SetLeftMargin(0.0f);
        section_->SetRightMargin(0.0f);
        if (i == 0)
            y = top + above;
        y += WriteRow(context, i, y);
        if (context.packageOutput && i + 1 < rows_.size())
            y += WriteSpaceAboveColumns(context, i, y);
        const bool newPage = i == 0 && !startsDocument;
        if (i + 1 == rows_.size() && endsDocument)
            section_->InsertLastSectionBreakInDocument(newPage);
        else
            section_->InsertSectionBreak(newPage);
    }
}

// Writer takes minutes to lay out a package whose row of columns continues a page below space
// above its text (a slide's foot line under its body), and more for every such page: the
// section of columns is moved from page to page and back while that space is weighed at the
// top of its columns and then not. The space they share stands instead as an empty paragraph of
// that height at the end of the row above, of one column, and the columns start at their text.
float MainContentTable::WriteSpaceAboveColumns(WriteContext& context, size_t index, float y) {
    const Row& next = rows_[index + 1];
    if (rows_[index].CellCount() != 1 || next.CellCount() < 2)
        return 0.0f;
    const std::optional<float> space = LeastSpaceAboveColumns(next, y);
    if (!space || !(*space > 0.0f))
        return 0.0f;
    ParagraphProperty writer(&context.stream->GetStream(), context.packageOutput);
    writer.Reset(false);
    writer.SetSpacingBefore(0.0f);
    writer.SetLineRule(u"exact");
    writer.SetLineSpacing(CentimetresToPoints(*space));
    writer.InsertParagraphBreak();
    return *space;
}

float MainContentTable::WriteRow(WriteContext& context, size_t index, float y) {
    const Row& row = rows_[index];
    section_->SetLeftMargin(row.Box().left);
    const size_t count = row.CellCount();
    // The columns of a row of several cells fill the frame between the same margins as every
    // other row.
    section_->SetRightMargin(section_->GetPageSize().first - row.Box().right);
    if (count > 1)
        section_->SetColumnCount(static_cast<int32_t>(count));
    // Writer lowers every column of a section by the space above the section's first
    // paragraph, so that a later column's own space above would count twice. Where a later
    // column starts higher than the first, a paragraph of one point with the least of those
    // spaces above it opens the first column, and the columns are lowered by that much only.
    float columnsLowered = 0.0f;
    float spacer = -1.0f;
    if (count > 1) {
        if (const std::optional<float> first = SpaceAbove(row.GetCell(0), y)) {
            const float least = *LeastSpaceAboveColumns(row, y);
            columnsLowered = *first;
            if (*first - least > kSpacerHeight) {
                spacer = least;
                columnsLowered = least;
            }
        }
    }
    float height = 0.0f;
    for (size_t j = 0; j < count; ++j) {
        if (Cancelled())
            break;
        const CellPosition position = count == 1       ? kSingle
                                      : j + 1 == count ? kLast
                                      : j == 0         ? kFirst
                                                       : kMiddle;
        const Cell& cell = row.GetCell(j);
        float width = cell.Width();
        if (!(width > 1.27f))
            width = 1.27f;
        if (position != kSingle)
            section_->SetColumnWidth(static_cast<int32_t>(j), width);
        if (position != kLast && position != kSingle)
            section_->SetColumnSpacing(static_cast<int32_t>(j), row.SpaceAfter(j));
        float overlap = 0.0f;
        if (index + 1 < rows_.size()) {
            overlap = rows_[index + 1].Box().top - cell.Box().bottom;
            if (overlap > 0.0f)
                overlap = 0.0f;
        }
        height =
            std::max(height, WriteCell(context, cell, y, overlap, position,
                                       j == 0 ? 0.0f : columnsLowered, j == 0 ? spacer : -1.0f));
    }
    return height;
}

float MainContentTable::WriteCell(WriteContext& context, const Cell& cell, float y, float overlap,
                                  CellPosition position, float columnsLowered, float spacer) {
    ParagraphProperty writer(&context.stream->GetStream(), context.packageOutput);
    float cursor = y;
    float total = 0.0f;
    if (spacer >= 0.0f) {
        writer.Reset(false);
        writer.SetSpacingBefore(spacer);
        writer.SetLineRule(u"exact");
        writer.SetLineSpacing(CentimetresToPoints(kSpacerHeight));
        writer.InsertParagraphBreak();
        cursor += spacer + kSpacerHeight;
        total += spacer + kSpacerHeight;
    }
    for (size_t k = 0; k < cell.ObjectCount(); ++k) {
        if (Cancelled())
            break;
        writer.Reset(k == 0 && (position == kMiddle || position == kLast));
        const Math::Rectangle box = cell.GetObject(k)->GetBoundingBox();
        float before = box.top - cursor;
        // The column already starts that much lower; the text cannot stand higher than that.
        float lowered = 0.0f;
        if (k == 0 && columnsLowered > 0.0f) {
            lowered = columnsLowered;
            before = std::max(before - lowered, 0.0f);
        }
        float after = 0.0f;
        if (k + 1 < cell.ObjectCount()) {
            after = cell.GetObject(k + 1)->GetBoundingBox().top - box.bottom;
            if (after < 0.0f)
                after = 0.0f;
        }
        if (k + 1 == cell.ObjectCount() && overlap < 0.0f)
            after += overlap;
        float textHeight = 0.0f;
        if (std::dynamic_pointer_cast<TextObject>(cell.GetObject(k)))
            textHeight = WriteObjectParagraphs(context, writer, cell, k, before, after, false);
        before = std::max(before, 0.0f) + lowered;
        cursor += before + textHeight;
        total += before + textHeight;
        writer.InsertParagraphBreak();
        if (progress_ != nullptr) {
            *progress_ += step_;
            if (onProgress_)
                onProgress_(*progress_);
        }
    }
    return total;
}

}  // namespace Converter::WordConverter
