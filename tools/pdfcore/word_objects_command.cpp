// pdfcore word-objects FILE PAGE: the objects the Word conversion makes of a page and of the
// headers, footers and backgrounds that apply to it, and the page's layout. The page is
// collected and its tables recognised with the Word analyser, as the conversion does it; then
// every object is listed in extraction order with its number: text objects (box in
// centimetres, angle, whether it flows, paragraphs with their lines' widths, starts and group
// widths and their runs with text, font, size, the tab position after each and the line ends),
// turned text with its WordArt blocks, tables with their grid and cells, pictures with the
// length of their own data or the type of the file written, and drawings with their command
// counts. The layout follows: the numbers behind the text, in front of it, and the rows of
// flowing text with their columns. The document is not changed; the pictures' files are
// removed.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "common/filelock/file_locker.h"
#include "convert/preprocessing/page_transform.h"
#include "convert/word/extracted_object.h"
#include "convert/word/extractor_set.h"
#include "convert/word/main_content_table.h"
#include "convert/word/text_layers.h"
#include "convert/word_cell_text_param_analyser.h"
#include "convert/working_sequence.h"
#include "engine/document/model/page.h"
#include "engine/text/blocks/text_block.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/page_tables_support.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

using namespace Converter::WordConverter;

// Pages larger than this on their larger side are scaled down to it.
constexpr float kLargestPageSide = 1583.7166f;

// The order is left, top, right, bottom, with the values as they stand: a box that is upside down
// is printed so and not put right.
std::string Box(const Math::Rectangle& box) {
    return "[" + FloatText(box.left) + " " + FloatText(box.top) + " " + FloatText(box.right) + " " +
           FloatText(box.bottom) + "]";
}

std::string RunText(const Converter::Preprocessing::TextRun& run) {
    return "\"" + Utf8(run.GetText()) + "\" font \"" + Utf8(run.GetFontName()) + "\" size " +
           FloatText(run.GetFontSize());
}

// Serves both the page's text objects and the texts in table cells, with the same indent. For each
// paragraph the lines come before the runs; a run is tied to its line only by the "end" mark on a
// line's last run.
void PrintText(const TextObject& text, std::ostream& out) {
    for (const Converter::Preprocessing::Paragraph& paragraph : text.GetParagraphs()) {
        out << "  paragraph align " << paragraph.alignment << " top " << FloatText(paragraph.top)
            << " height " << FloatText(paragraph.height) << "\n";
        for (const Converter::Preprocessing::LineInfo& line : paragraph.lines) {
            out << "    line width " << FloatText(line.extent) << " start " << FloatText(line.left)
                << " groups";
            for (float width : line.positions)
                out << " " << FloatText(width);
            out << "\n";
        }
        for (const Converter::Preprocessing::TextRun& run : paragraph.runs)
            out << "    run " << RunText(run) << " tab " << FloatText(run.GetGap())
                << (run.IsLineEnd() ? " end" : "") << "\n";
    }
}

std::string Hex(int32_t rgb) {
    char text[8];
    // The mask keeps the low 24 bits, which bounds the output to six digits and makes the eight
    // characters enough. 255 gives "0000FF", and -1 gives "FFFFFF" where it would otherwise give
    // eight digits.
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb) & 0xFFFFFFu);
    return text;
}

// Continues the line that PrintObject began with the number and "table", so the output starts with
// a space and not with a new line.
void PrintTable(const TableObject& table, std::ostream& out) {
    out << " " << table.rowCount << " x " << table.columnCount << " " << Box(table.rectangle)
        << "\n  rows";
    for (float edge : table.rowEdges)
        out << " " << FloatText(edge);
    out << "\n  columns";
    for (float edge : table.columnEdges)
        out << " " << FloatText(edge);
    out << "\n";
    // These names are matched to the cell's borders by index, so their order has to stay that of
    // the borders array.
    static const char* const sides[] = {"left", "top", "right", "bottom"};
    for (size_t r = 0; r < table.cells.size(); ++r) {
        for (size_t c = 0; c < table.cells[r].size(); ++c) {
            const auto& cell = table.cells[r][c];
            // A null entry prints nothing. The other cells keep their grid position, so the
            // numbers listed can have gaps.
            if (cell == nullptr)
                continue;
            out << "  cell " << r << "," << c << " span " << cell->rowSpan << "x"
                << cell->columnSpan << " merge " << cell->verticalMerge;
            for (size_t side = 0; side < 4; ++side) {
                const auto& border = cell->borders[side];
                out << " " << sides[side] << " "
                    << (border.present ? Hex(border.colour) + "/" + FloatText(border.width)
                                       : std::string("none"));
            }
            out << " fill " << (cell->hasFill ? Hex(cell->fillColour) : std::string("none"))
                << " texts " << cell->textObjects.size() << "\n";
            for (const auto& text : cell->textObjects)
                PrintText(*text, out);
        }
    }
}

// The kind is found by trying the casts in turn. An object of none of these kinds prints no line
// but still has its number from the caller, so a gap in the listing is possible and the layout can
// name a number that was not listed.
void PrintObject(size_t number, const ExtractedObject& object, std::ostream& out) {
    if (const auto* text = dynamic_cast<const TextObject*>(&object)) {
        out << number << " text " << Box(text->GetBounds()) << " angle "
            << FloatText(text->GetAngle()) << (text->IsFlipped() ? " mirrored" : "")
            << (text->IsFlowingText() ? " flowing" : " fixed") << " lines " << text->GetLineCount()
            << "\n";
        PrintText(*text, out);
    } else if (const auto* turned = dynamic_cast<const RotatedTextObject*>(&object)) {
        out << number << " rotated " << Box(turned->GetBoundingBox()) << " angle "
            << FloatText(turned->GetAngle()) << (turned->IsMirrored() ? " mirrored" : "")
            << " blocks " << turned->GetBlocks().size() << "\n";
        for (const RotatedTextBlock& block : turned->GetBlocks()) {
            out << "  block " << Box(block.box) << "\n";
            for (const Converter::Preprocessing::TextRun& run : block.runs)
                out << "    run " << RunText(run) << "\n";
        }
    } else if (const auto* table = dynamic_cast<const TableObject*>(&object)) {
        out << number << " table";
        PrintTable(*table, out);
    } else if (const auto* picture = dynamic_cast<const RasterImageObject*>(&object)) {
        const ObjectPlacement& placement = picture->GetPlacement();
        out << number << " picture " << Box(placement.bounds) << " angle "
            << FloatText(placement.angle) << (placement.flipped ? " mirrored" : "");
        // Data held by the picture itself is given by its length. Otherwise only the extension of
        // its file is printed, which keeps the file's name and folder out of the listing.
        if (picture->GetDataLength() > 0)
            out << " data " << picture->GetDataLength() << " bytes\n";
        else
            out << " file " << picture->GetPath().extension().string() << "\n";
    } else if (const auto* drawing = dynamic_cast<const VectorImageObject*>(&object)) {
        out << number << " drawing " << Box(drawing->GetBoundingBox()) << " commands "
            << drawing->Commands().size() << "\n";
    }
}

std::string Numbers(const ObjectGroup& group,
                    const std::map<const ExtractedObject*, size_t>& numbers) {
    std::string out;
    // The lookup goes by address, so a group must hold the very objects that were listed, not
    // copies. For an object that was never numbered, at() throws.
    for (const auto& object : group)
        out += " " + std::to_string(numbers.at(object.get()));
    return out;
}

// The index counts from 0 while LoadPage counts from 1. The steps build on each other: tables are
// recognised before objects are extracted, and objects are numbered before the layout that refers
// to them is printed.
bool PrintPage(ToolDocument& document, int32_t index, std::ostream& out, std::ostream& err) {
    Core::Page* page = LoadPage(document, index + 1, err);
    if (page == nullptr)
        return false;
    Converter::PageData data;
    Converter::OwnedParts parts;
    ExtractPageTablesAsConverter(
        *page, index, data, parts,
        std::make_shared<Converter::WordConverter::CellTextParamAnalyser>());
    const Math::Rectangle media = Converter::Preprocessing::GetMediaBox(*page);
    const float side = std::max(media.Width(), media.Height());
    // Pages are only ever made smaller. A larger side of 3167.4332 gives a zoom of 0.5, while one
    // of 842 keeps 1.
    const float zoom = side > kLargestPageSide ? kLargestPageSide / side : 1.0f;
    const std::unique_ptr<ExtractorSet> extractors = ExtractorSet::Create(&document, nullptr);
    const Math::Matrix transform = extractors->GetPageMatrix(*page, zoom);
    Common::FileLocker locker;
    ObjectGroup objects = extractors->ExtractColontitles(
        *page, ExtractorSet::SelectColontitles(document, index), transform, locker);
    // Headers, footers and backgrounds lead the list, so their count is also the index of the
    // page's first own object: with 3 of them the page's own start at number 3.
    const size_t colontitles = objects.size();
    // The page's own objects are also kept apart, because the layout below is made from them
    // alone.
    const ObjectGroup own = extractors->ExtractPage(data, transform, locker);
    objects.insert(objects.end(), own.begin(), own.end());
    std::map<const ExtractedObject*, size_t> numbers;
    {
        std::lock_guard content(page->GetContentLock());
        for (size_t i = 0; i < objects.size(); ++i) {
            if (i == 0 && colontitles > 0)
                out << "headers and footers\n";
            // With no headers or footers this holds at 0 and "page" opens the listing. With no own
            // objects the index never gets here and the heading is left out.
            if (i == colontitles)
                out << "page\n";
            // Every object is numbered, also one for which PrintObject writes nothing, so the
            // lookups in Numbers and in the rows find it.
            numbers[objects[i].get()] = i;
            PrintObject(i, *objects[i], out);
        }
    }
    // The layout of the page's own objects, as the page loop makes it.
    Math::Rectangle shown = media;
    transform.TransformRectangle(shown);
    // The transform may turn the vertical axis over. A top of 29.7 and a bottom of 0 then become 0
    // and 29.7 again through the swap, so the analyser gets a rectangle whose top is not below its
    // bottom.
    if (shown.bottom < shown.top)
        std::swap(shown.bottom, shown.top);
    ObjectGroup behind;
    ObjectGroup inFront;
    // The table is given a pointer to this value, so it is declared before the table and outlives
    // it. Nothing here reads it.
    float progress = 0.0f;
    MainContentTable table(&progress, 0.0f, nullptr, nullptr);
    // The analyser gets addresses, and its results arrive in behind, inFront and table. All of
    // them have to live until the printing below is done.
    PageLayoutAnalyser layout(&own, &behind, &inFront, &table, shown);
    layout.Analyse();
    out << "behind" << Numbers(behind, numbers) << "\nin front" << Numbers(inFront, numbers)
        << "\n";
    // A row whose first cell holds objects 4 and 5 and whose second holds 6 is printed as "row 4 5
    // | 6". A cell without objects leaves only its separator.
    for (const MainContentTable::Row& row : table.Rows()) {
        out << "row";
        for (size_t c = 0; c < row.CellCount(); ++c) {
            const MainContentTable::Cell& cell = row.GetCell(c);
            out << (c == 0 ? " " : " | ");
            for (size_t o = 0; o < cell.ObjectCount(); ++o)
                out << (o == 0 ? "" : " ") << numbers.at(cell.GetObject(o).get());
        }
        out << "\n";
    }
    // The locks are given up before the removal below, so that deleting the pictures does not run
    // into locks held by this same process.
    locker.UnlockAll();
    // This goes through the whole list, so the pictures from headers and footers are removed too.
    // The error code keeps a failed removal from throwing; it changes neither the output nor the
    // exit status.
    for (const auto& object : objects) {
        if (const auto* picture = dynamic_cast<const RasterImageObject*>(object.get())) {
            std::error_code error;
            if (!picture->GetPath().empty())
                std::filesystem::remove(picture->GetPath(), error);
        }
    }
    // The collected elements are released last, once extraction, listing and layout are done with
    // them.
    Converter::ReleasePageElements(data.elements, parts);
    return true;
}

}  // namespace

int RunWordObjects(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: pdfcore word-objects FILE PAGE\n";
        return 2;
    }
    // Declared before the document and therefore destroyed after it, so the session spans the
    // document's whole life.
    const EngineSession engine;
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    const int32_t count = document.GetPageCount();
    int32_t number = 0;
    const std::string& text = arguments[1];
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must fill the whole argument: "3a" stops early, "+3" is not parsed, and a value
    // too large for 32 bits sets ec. All of these get the same message as a page beyond the end,
    // and exit status 2; a page that fails to load gives 1.
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || number < 1 ||
        number > count) {
        err << "pdfcore: " << NoPageText(text, count) << "\n";
        return 2;
    }
    return PrintPage(document, number - 1, out, err) ? 0 : 1;
}

}  // namespace PdfcoreTool
