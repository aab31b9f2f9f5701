// pdfcore page-objects FILE PAGE|all [--unit cm|in] [--pictures DIR]: a page (or each page) as
// the converters see it. The page is collected and its tables recognised as the conversion job does
// it (with the HTML format's analyser), then its elements are numbered in drawing order: the runs'
// keys, the groups of images and marked paths ("mixed") and of plain paths ("vector") before
// they are resolved, what resolving them with the limits 10 and 100 gives (areas drawn as one
// with their rectangles, single images, single paths, shadings), each table (its anchor's key,
// rows x columns, its edges in the unit, each cell's place, spans, borders and fill) and the
// text ranges of the free text cut at wide gaps. With --pictures, what the converters would
// draw for each area, image, path and shading is written into DIR as KEY.png, and an image
// whose own JPEG data can be copied as KEY.jpg (PAGE_KEY for every page). The document is not
// changed.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "convert/html/html_page_element_extractor.h"
#include "convert/html_cell_text_param_analyser.h"
#include "convert/preprocessing/image_data_source.h"
#include "convert/preprocessing/image_renderer.h"
#include "convert/preprocessing/page_transform.h"
#include "convert/preprocessing/table_extractor.h"
#include "convert/preprocessing/text_object.h"
#include "convert/working_sequence.h"
#include "engine/analysis/tables/table_items.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/shading_image.h"
#include "engine/page/resources/shading.h"
#include "engine/render/graphics/image.h"
#include "engine/text/blocks/text_block.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/page_tables_support.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

namespace fs = std::filesystem;
using namespace Converter::Preprocessing;

std::string Box(const Math::Rectangle& box) {
    return "[" + FloatText(box.left) + " " + FloatText(box.bottom) + " " + FloatText(box.right) +
           " " + FloatText(box.top) + "]";
}

// The keys are the numbers the elements have in drawing order, parted by single spaces; an empty
// group gives an empty text.
std::string Keys(const ElementGroup& group) {
    std::string out;
    for (const auto& entry : group)
        out += (out.empty() ? "" : " ") + std::to_string(entry.first);
    return out;
}

// Six digits and the terminating null fit the eight bytes, because the mask drops the top byte.
// 255 gives "0000FF", and -1 gives "FFFFFF" instead of eight digits.
std::string Hex(int32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb) & 0xFFFFFFu);
    return text;
}

// A text range as a text object with its box in output units.
class BoxTextExtractor {
public:
    // The box is that of the whole block the range lies in, so two ranges of one block get equal
    // boxes. The corners are transformed before the bounding rectangle is taken, which keeps it
    // right for a turned block. The rotation is not used.
    std::shared_ptr<TextObject> Extract(const TextRange& range, const Math::Matrix& transform,
                                        int32_t) const {
        Math::Tetragon corners = range.block->GetCorners(range.block->GetBounds());
        transform.TransformTetragon(corners);
        Math::Rectangle box = corners.GetBoundingRectangle();
        // The transformed rectangle has its top and bottom exchanged for the text object, as
        // WritePictures does for the area of a shading.
        std::swap(box.bottom, box.top);
        return std::make_shared<TextObject>(TextObjectParams{box, range.block->GetAngle(), false});
    }
};

using ToolTable = Converter::Preprocessing::TableObject<TextObject>;

// Adds only the formatting of a cell; the grid, its edges and the texts in the cells come from the
// base class, which calls the override below.
class ToolTableExtractor final : public TableExtractor<ToolTable, TextObject, BoxTextExtractor> {
public:
    using TableExtractor::TableExtractor;

    // The record at the cell's first row and column must exist already, as it is dereferenced
    // unchecked. Borders, fill and spans are stored in that one record, also for a cell that
    // covers several places.
    void ApplyCellFormat(ToolTable& object, Core::Cell& cell, const CellPosition& position,
                         const Math::Matrix& transform, int32_t rotation) override {
        CellRecord& record = *object.cells[position.firstRow][position.firstColumn];
        // The sides count 0 left, 1 top, 2 right, 3 bottom, the order in which PrintTable names
        // them. The rotation is passed along with the transform.
        for (int32_t side = 0; side < 4; ++side)
            SetBorderSide(*cell.GetBorder(), record, side, transform, rotation);
        record.hasFill = cell.GetBackground().filled != 0;
        record.fillColour = cell.GetBackground().color;
        // The end row and column lie one past the cell: first row 2 and end row 4 give a span of
        // 2.
        record.rowSpan = position.endRow - position.firstRow;
        record.columnSpan = position.endColumn - position.firstColumn;
    }
};

// Row and column edges are printed as the extractor left them, in the unit chosen with --unit,
// since the transform has been applied by then.
void PrintTable(const ToolTable& table, int32_t key, std::ostream& out) {
    out << "table " << key << " " << table.rowCount << " x " << table.columnCount << " "
        << Box(table.rectangle) << "\n  rows";
    for (float edge : table.rowEdges)
        out << " " << FloatText(edge);
    out << "\n  columns";
    for (float edge : table.columnEdges)
        out << " " << FloatText(edge);
    out << "\n";
    for (size_t r = 0; r < table.cells.size(); ++r) {
        for (size_t c = 0; c < table.cells[r].size(); ++c) {
            const auto& cell = table.cells[r][c];
            // A place without a record of its own still gets a line, so that the output shows the
            // full grid.
            if (cell == nullptr) {
                out << "  cell " << r << "," << c << " none\n";
                continue;
            }
            out << "  cell " << r << "," << c << " span " << cell->rowSpan << "x"
                << cell->columnSpan;
            // Must stay in the order of the borders array, which ApplyCellFormat fills by side
            // number.
            static const char* const sides[] = {"left", "top", "right", "bottom"};
            for (size_t side = 0; side < 4; ++side) {
                const CellBorderSide& border = cell->borders[side];
                out << " " << sides[side] << " "
                    << (border.present ? Hex(border.colour) + "/" + FloatText(border.width)
                                       : std::string("none"));
            }
            out << " fill " << (cell->hasFill ? Hex(cell->fillColour) : std::string("none"))
                << " texts " << cell->textObjects.size() << "\n";
        }
    }
}

// Joins the phrases from start up to, but not including, end, with nothing put between them. Equal
// start and end give an empty text. The iterator is a copy, so the range itself does not move.
std::string RangeText(const TextRange& range) {
    std::u16string text;
    for (Core::TextBlockIterator at = range.start; !at.Equals(range.end); at.Next())
        text += at.GetPhrase()->GetText();
    return Utf8(text);
}

// A missing image is reported in the output and does not change the status of the command.
void Save(const std::shared_ptr<Graphics::Image>& image, const fs::path& path, std::ostream& out) {
    if (image == nullptr) {
        out << "  no picture " << path.filename().string() << "\n";
        return;
    }
    image->Save(path);
    out << "  picture " << path.filename().string() << " " << image->GetWidth() << " x "
        << image->GetHeight() << "\n";
}

// The prefix keeps the names of different pages apart: it is "3_" for page 3 of a run over all
// pages, so key 12 becomes 3_12.png, and empty for a single page.
void WritePictures(const ExtractionResult& result, Core::Document& document, Core::Page& page,
                   const Math::Matrix& transform, const fs::path& folder, const std::string& prefix,
                   std::ostream& out) {
    const int32_t rotation = page.GetRotate();
    // The elements of an area go into one drawing call, so that they end up together in a single
    // picture.
    for (const auto& [key, area] : result.complexImages) {
        std::vector<Core::GraphicsObject*> elements;
        for (const auto& entry : area.elements)
            elements.push_back(entry.second);
        Save(RenderElements(elements, transform, rotation).image,
             folder / (prefix + std::to_string(key) + ".png"), out);
    }
    const ImageDataSource source(&document);
    for (const auto& [key, element] : result.rasterImages) {
        const ImageDataSource::EncodedData data = source.GetEncodedData(*element);
        // Data that can be copied is written byte for byte, without decoding, and the image is
        // then done. The others go on to be drawn or extracted below.
        if (data.size > 0) {
            const fs::path path = folder / (prefix + std::to_string(key) + ".jpg");
            std::ofstream file(path, std::ios::binary);
            file.write(reinterpret_cast<const char*>(data.bytes), data.size);
            out << "  copied " << path.filename().string() << " " << data.size << " bytes\n";
            continue;
        }
        out << "  type " << Utf8(ImageDataSource::GetPreferredType(*element)) << "\n";
        // An image that belongs to a form XObject or is scaled up is rendered through the page
        // transform; the rest are taken from their own image data.
        const bool drawn = GetFormXObject(*element) != nullptr || IsScaledUp(*element);
        Save(drawn ? RenderElements({element}, transform, rotation).image : ExtractImage(*element),
             folder / (prefix + std::to_string(key) + ".png"), out);
    }
    for (const auto& [key, element] : result.vectorImages)
        Save(RenderElements({element}, transform, rotation).image,
             folder / (prefix + std::to_string(key) + ".png"), out);
    for (const auto& [key, shading] : result.shadings) {
        // The element's box is used when the shading itself has a bounding box that is not empty.
        // Otherwise nothing limits the shading, and the whole media box is drawn.
        Math::Rectangle area =
            shading->GetShading() != nullptr && !shading->GetShading()->GetBoundingBox().IsEmpty()
                ? shading->GetBoundingBox()
                : GetMediaBox(page);
        std::swap(area.bottom, area.top);
        Save(RenderArea(*shading, area, rotation), folder / (prefix + std::to_string(key) + ".png"),
             out);
    }
}

// One page: its objects, and its pictures into `pictures` when given; false after reporting a
// page that cannot be loaded.
bool PrintPage(ToolDocument& document, int32_t index, const std::string& unit,
               const std::string& pictures, const std::string& prefix, std::ostream& out,
               std::ostream& err) {
    // LoadPage counts pages from 1 and reports a failure itself, hence the + 1 and the bare
    // return.
    Core::Page* page = LoadPage(document, index + 1, err);
    if (page == nullptr)
        return false;
    // Both extractors below read this data, and their results refer to its elements, so it is
    // released at the very end.
    Converter::PageData data;
    Converter::OwnedParts parts;
    ExtractPageTablesAsConverter(
        *page, index, data, parts,
        std::make_shared<Converter::HtmlConverter::CellTextParamAnalyser>());

    // The groups before they are resolved.
    {
        // Extract calls ResolveGroups once the groups are made. The empty override leaves them as
        // they were collected, which is what is to be listed here.
        struct Lister final : Converter::Preprocessing::PageElementExtractor {
            void ResolveGroups() override {}
        } lister;
        lister.Extract(data);
        for (const ElementGroup& group : lister.GetMixedGroups())
            out << "mixed group " << Keys(group) << "\n";
        for (const ElementGroup& group : lister.GetVectorGroups())
            out << "vector group " << Keys(group) << "\n";
    }
    // A second extraction from the same data, this time with the groups resolved. The result is a
    // reference into the extractor, which therefore has to live until the pictures are written.
    Converter::HtmlConverter::PageElementExtractor extractor;
    extractor.Extract(data);
    const ExtractionResult& result = extractor.GetResult();
    // The keys are the second members of phraseOrder, which is not ordered by them, so they are
    // gathered and sorted for printing.
    std::vector<int32_t> phraseKeys;
    for (const auto& entry : result.phraseOrder)
        phraseKeys.push_back(entry.second);
    std::sort(phraseKeys.begin(), phraseKeys.end());
    out << "phrases";
    for (int32_t key : phraseKeys)
        out << " " << key;
    out << "\n";
    for (const auto& [key, area] : result.complexImages)
        out << "complex " << key << " elements " << Keys(area.elements) << " "
            << Box(area.rectangle) << "\n";
    for (const auto& entry : result.rasterImages)
        out << "raster " << entry.first << "\n";
    for (const auto& entry : result.vectorImages)
        out << "vector " << entry.first << "\n";
    for (const auto& entry : result.shadings)
        out << "shading " << entry.first << "\n";

    // The argument parser lets through no unit but cm and in, so anything else than cm means
    // inches here.
    const float factor = unit == "cm" ? kCentimetresPerPoint : kHtmlInchesPerPoint;
    const Math::Matrix transform = GetPageTransform(*page, factor, 1.0f);
    ToolTableExtractor tables(std::make_shared<BoxTextExtractor>());
    // Held from here to the return, so it covers the tables, the walk through the free text, the
    // pictures and the release of the elements.
    std::lock_guard content(page->GetContentLock());
    for (const auto& [key, table] : result.tables)
        PrintTable(*tables.CreateTableObject(*table, transform, page->GetRotate()), key, out);
    for (const Core::TextBlock& block : data.freeText) {
        // A block whose paragraphs hold no words is passed over without a line.
        bool words = false;
        for (const Core::Paragraph& paragraph : block.GetParagraphs())
            words = words || paragraph.GetWordCount() != 0;
        if (!words)
            continue;
        std::vector<TextRange> ranges;
        // A range whose order key cannot be found ends this block with a line of its own; the
        // blocks after it are still printed.
        try {
            ranges = SplitTextRanges(block, result);
        } catch (const std::out_of_range&) {
            out << "range without order key\n";
            continue;
        }
        // Changes the list in place, so the loop below prints the pieces and not the ranges they
        // were cut from.
        SplitAtGaps(ranges, result);
        for (const TextRange& range : ranges)
            out << "range " << range.orderKey << " \"" << RangeText(range) << "\"\n";
    }
    if (!pictures.empty()) {
        std::error_code error;
        fs::create_directories(pictures, error);
        WritePictures(result, document, *page, transform, pictures, prefix, out);
    }
    // Comes after the last use of the result, whose areas, images and shadings point to these
    // elements.
    Converter::ReleasePageElements(data.elements, parts);
    return true;
}

}  // namespace

int RunPageObjects(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments;
    std::string unit = "in";
    std::string pictures;
    for (size_t i = 0; i < given.size(); ++i) {
        // An option with a missing or unknown value falls through to the positional arguments.
        // "--unit mm" thus adds two words, the count is no longer 2 and the usage text is printed.
        if (given[i] == "--unit" && i + 1 < given.size() &&
            (given[i + 1] == "cm" || given[i + 1] == "in")) {
            unit = given[++i];
        } else if (given[i] == "--pictures" && i + 1 < given.size()) {
            pictures = given[++i];
        } else {
            arguments.push_back(given[i]);
        }
    }
    if (arguments.size() != 2) {
        err << "usage: pdfcore page-objects FILE PAGE|all [--unit cm|in] [--pictures DIR]\n";
        return 2;
    }
    // Declared before the document, so that it is destroyed after it.
    const EngineSession engine;
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    const int32_t count = document.GetPageCount();
    if (arguments[1] == "all") {
        int status = 0;
        // A page that fails sets the status to 1 and the loop goes on to the next one.
        for (int32_t index = 0; index < count; ++index) {
            out << "page " << index + 1 << "\n";
            if (!PrintPage(document, index, unit, pictures, std::to_string(index + 1) + "_", out,
                           err))
                status = 1;
        }
        return status;
    }
    int32_t number = 0;
    const std::string& text = arguments[1];
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be a number from 1 to the page count: "3x" leaves a rest and is
    // refused like 0. These cases return 2, while a valid page that cannot be loaded returns 1.
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || number < 1 ||
        number > count) {
        err << "pdfcore: " << NoPageText(text, count) << "\n";
        return 2;
    }
    return PrintPage(document, number - 1, unit, pictures, "", out, err) ? 0 : 1;
}

}  // namespace PdfcoreTool
