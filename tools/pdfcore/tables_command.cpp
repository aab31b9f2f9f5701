// pdfcore tables FILE PAGE|all [--regions]: the tables of one page, or of every page, as the
// Word converter gets them: each table with its z-order, box and rows x columns, a line per row
// (the cells sharing a top, left to right) with the cells' texts separated by tabs, and a line
// per cell (box, the four borders, fill); tables nested in a cell are entries of their own that
// name their parent; then the free text, a line per block. With --regions, table detection
// alone as the converters run it: the extraction over a working copy of the page's elements,
// then the detection when the page has table geometry and fewer than 1500 wrappers; it lists
// the layers and groups of vector images (wrapper ids, box), each table with the wrapper id of
// its anchor, its box, rows x columns and a line per cell, nested tables after their parent,
// and last the paths that detection added. The document is not changed.
#include <charconv>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "convert/page_tables.h"
#include "convert/word_cell_text_param_analyser.h"
#include "convert/working_sequence.h"
#include "engine/analysis/tables/layer_groups.h"
#include "engine/analysis/tables/objects_for_table_extractor.h"
#include "engine/analysis/tables/table_detection.h"
#include "engine/analysis/tables/table_layer_finder.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/path_subpath.h"
#include "engine/page/elements/vector_image.h"
#include "engine/text/blocks/text_block.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/page_tables_support.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

std::string Box(const Math::Rectangle& box) {
    return "[" + FloatText(box.left) + " " + FloatText(box.bottom) + " " + FloatText(box.right) +
           " " + FloatText(box.top) + "]";
}

std::string Hex(int32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb) & 0xFFFFFFu);
    return text;
}

std::string Border(const Core::CellBorder& border, int32_t side) {
    if (border.HasBorder(side) == 0) {
        return "none";
    }
    return Hex(border.GetColor(side)) + "/" + FloatText(border.GetWidth(side));
}

const char* OperatorName(int32_t op) {
    static const char* const names[] = {"n", "S", "s", "f", "f*", "B", "B*", "b", "b*"};
    return op >= 0 && op <= 8 ? names[op] : "n";
}

// Box, the four borders and the fill.
std::string CellLine(const Core::Cell& cell) {
    const Core::CellBorder& border = *cell.GetBorder();
    const Core::CellBackground fill = cell.GetBackground();
    return Box(cell.rect) + " left " + Border(border, 0) + " top " + Border(border, 1) + " right " +
           Border(border, 2) + " bottom " + Border(border, 3) + " fill " +
           (fill.filled != 0 ? Hex(fill.color) : std::string("none"));
}

// Rows x columns: the distinct tops and lefts of the cells.
std::string Dimensions(const std::vector<Core::Cell*>& cells) {
    std::set<float> tops;
    std::set<float> lefts;
    for (const Core::Cell* cell : cells) {
        tops.insert(cell->rect.top);
        lefts.insert(cell->rect.left);
    }
    return std::to_string(tops.size()) + " x " + std::to_string(lefts.size());
}

// The blocks' texts, paragraphs joined by a space.
std::string BlocksText(const std::vector<Core::TextBlock>& blocks) {
    std::u16string text;
    for (const Core::TextBlock& block : blocks) {
        for (const Core::Paragraph& paragraph : block.GetParagraphs()) {
            const std::u16string line = ParagraphLine(paragraph);
            if (line.empty()) {
                continue;
            }
            if (!text.empty()) {
                text.push_back(u' ');
            }
            text += line;
        }
    }
    return Utf8(text);
}

std::string Ids(const Core::ElementLayer& layer) {
    std::string out;
    Math::Rectangle box;
    for (const auto& w : layer) {
        out += (out.empty() ? "" : " ") + std::to_string(w->id);
        box.Unite(w->GetBoundingBox());
    }
    return out + " " + Box(box);
}

// Every element of the sequence and of the sequences in it, in order.
void Flatten(const Core::PageElementSequence& sequence, std::vector<Core::PageElement*>& out) {
    for (const auto& child : sequence.GetChildren()) {
        out.push_back(child.get());
        if (const auto* inner = dynamic_cast<const Core::PageElementSequence*>(child.get())) {
            Flatten(*inner, out);
        }
    }
}

class Listing {
public:
    Listing(const Core::ElementWrapperList& wrappers, std::ostream& out) : out_(out) {
        for (const auto& w : wrappers) {
            if (const auto* v = dynamic_cast<const Core::VectorImageWrapper*>(w.get())) {
                idOf_.emplace(v->element, v->id);
            }
        }
    }

    std::string IdOf(const Core::PageElement* element) const {
        const auto it = idOf_.find(element);
        return it == idOf_.end() ? std::string("none") : std::to_string(it->second);
    }

    void Table(const Core::Table& table, const std::string& label, const std::string& parent) {
        std::vector<Core::Cell*> cells;
        const_cast<Core::Table&>(table).CollectCells(cells);
        out_ << "table " << label;
        if (!parent.empty()) {
            out_ << " in " << parent;
        }
        out_ << " anchor " << IdOf(table.GetSource()) << " " << Box(table.rect) << " "
             << Dimensions(cells) << "\n";
        int index = 0;
        for (const Core::Cell* cell : cells) {
            out_ << "  cell " << ++index << " " << CellLine(*cell) << "\n";
        }
        int nested = 0;
        for (const Core::Cell* cell : cells) {
            for (const auto& inner : cell->nestedTables) {
                Table(*inner, label + "." + std::to_string(++nested), label);
            }
        }
    }

private:
    std::map<const Core::PageElement*, int32_t> idOf_;
    std::ostream& out_;
};

void DetectOnPage(const Core::PageElementSequence& content, const Math::Rectangle& pageBox,
                  std::ostream& out) {
    Converter::WorkingSequence working;
    Converter::CollectPageElements(content, working);
    std::vector<Core::TextGroupMap> groups;
    Core::ElementWrapperList wrappers;
    std::vector<std::unique_ptr<Core::PageElement>> ownedParts;
    int32_t vectorWrappers = 0;
    Core::ObjectsForTableExtractor extractor(&groups, &wrappers, &ownedParts, &vectorWrappers);
    extractor.SetPageBox(pageBox);
    extractor.VisitSequence(working);
    if (vectorWrappers == 0) {
        out << "no detection: no table geometry\n";
        return;
    }
    if (wrappers.size() >= Core::kMaxTableDetectionObjects) {
        out << "no detection: " << wrappers.size() << " wrappers, the limit is "
            << Core::kMaxTableDetectionObjects - 1 << "\n";
        return;
    }
    {
        std::vector<Core::ElementLayer> layers;
        Core::TableLayerFinder finder(wrappers, layers);
        finder.Build();
        int layerIndex = 0;
        for (const Core::ElementLayer& layer : layers) {
            out << "layer " << ++layerIndex << " " << Ids(layer) << "\n";
            std::vector<Core::ElementLayer> split;
            Core::SplitLayerIntoGroups(layer, split);
            int groupIndex = 0;
            for (const Core::ElementLayer& group : split) {
                out << "  group " << ++groupIndex << " " << Ids(group) << "\n";
            }
        }
    }
    std::vector<Core::PageElement*> before;
    Flatten(working, before);
    const std::set<Core::PageElement*> known(before.begin(), before.end());
    Core::TableList tables;
    Core::DetectTables(wrappers, tables, working, groups);
    Listing listing(wrappers, out);
    int index = 0;
    for (const auto& table : tables) {
        listing.Table(*table, std::to_string(++index), {});
    }
    std::vector<Core::PageElement*> after;
    Flatten(working, after);
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (known.contains(after[i])) {
            continue;
        }
        const auto* path = dynamic_cast<const Core::VectorImage*>(after[i]);
        if (path == nullptr) {
            continue;
        }
        // A new path stands just before its source (or before other new paths of it).
        std::size_t source = i + 1;
        while (source < after.size() && !known.contains(after[source])) {
            ++source;
        }
        out << "new path before " << (source < after.size() ? listing.IdOf(after[source]) : "none")
            << " " << OperatorName(path->GetPaintOperation());
        std::vector<Math::Point> points;
        if (path->GetPath() != nullptr) {
            path->GetPath()->CollectPoints(points);
        }
        for (Math::Point p : points) {
            path->params.ctm.TransformPoint(p);
            out << " " << FloatText(p.x) << "," << FloatText(p.y);
        }
        out << "\n";
    }
}

// The page's tables and free text as the Word converter's pipeline leaves them.
void PipelineOnPage(Core::Page& page, int32_t pageIndex, std::ostream& out) {
    Converter::PageContext context;
    Converter::OwnedParts ownedParts;
    ExtractPageTablesAsConverter(
        page, pageIndex, context, ownedParts,
        std::make_shared<Converter::WordConverter::CellTextParamAnalyser>());
    std::map<const Core::Table*, std::size_t> number;
    for (std::size_t i = 0; i < context.tables.size(); ++i) {
        number.emplace(context.tables[i].table.get(), i + 1);
    }
    // The entry whose cell holds a nested table.
    std::map<const Core::Table*, std::size_t> parentOf;
    for (std::size_t i = 0; i < context.tables.size(); ++i) {
        std::vector<Core::Cell*> cells;
        context.tables[i].table->CollectCells(cells);
        for (const Core::Cell* cell : cells) {
            for (const auto& inner : cell->nestedTables) {
                parentOf.emplace(inner.get(), i + 1);
            }
        }
    }
    for (std::size_t i = 0; i < context.tables.size(); ++i) {
        Core::Table& table = *context.tables[i].table;
        std::vector<Core::Cell*> cells;
        table.CollectCells(cells);
        out << "table " << i + 1;
        if (const auto parent = parentOf.find(&table); parent != parentOf.end()) {
            out << " in " << parent->second;
        }
        out << " z " << context.tables[i].zOrder << " " << Box(table.rect) << " "
            << Dimensions(cells) << "\n";
        // Rows from the top of the page down, cells left to right.
        std::map<float, std::vector<const Core::Cell*>, std::greater<>> rows;
        for (const Core::Cell* cell : cells) {
            rows[cell->rect.top].push_back(cell);
        }
        for (auto& [top, row] : rows) {
            std::stable_sort(row.begin(), row.end(), [](const Core::Cell* a, const Core::Cell* b) {
                return a->rect.left < b->rect.left;
            });
            out << "  row";
            for (std::size_t c = 0; c < row.size(); ++c) {
                out << (c == 0 ? " " : "\t") << BlocksText(row[c]->textBlocks);
            }
            out << "\n";
        }
        int index = 0;
        for (const Core::Cell* cell : cells) {
            out << "  cell " << ++index << " " << CellLine(*cell) << "\n";
        }
    }
    out << "free text\n";
    for (const Core::TextBlock& block : context.freeText) {
        out << "  " << BlocksText({block}) << "\n";
    }
    Converter::ReleasePageElements(context.elements, ownedParts);
}

}  // namespace

int RunTables(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments = given;
    const bool regions = TakeFlag(arguments, "--regions");
    if (arguments.size() != 2) {
        err << "usage: pdfcore tables FILE PAGE|all [--regions]\n";
        return 2;
    }
    std::unique_ptr<EngineSession> engine;
    try {
        engine = std::make_unique<EngineSession>();
    } catch (const std::exception& e) {
        err << "pdfcore: the engine cannot start: " << e.what() << "\n";
        return 1;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err)) {
        return 1;
    }
    int32_t first = 1;
    int32_t last = document.GetPageCount();
    if (arguments[1] != "all") {
        int32_t number = 0;
        const std::string& text = arguments[1];
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || number < 1 ||
            number > document.GetPageCount()) {
            err << "pdfcore: " << NoPageText(text, document.GetPageCount()) << "\n";
            return 2;
        }
        first = last = number;
    }
    int status = 0;
    for (int32_t number = first; number <= last; ++number) {
        if (first != last) {
            out << "page " << number << "\n";
        }
        Core::Page* page = LoadPage(document, number, err);
        if (page == nullptr) {
            // The others are listed all the same.
            status = 1;
            continue;
        }
        {
            std::lock_guard content(page->GetContentLock());
            if (regions) {
                DetectOnPage(page->GetContent(), page->GetCropBox(), out);
            } else {
                PipelineOnPage(*page, number - 1, out);
            }
            if (!page->IsContentComplete()) {
                ReportLostContent(number, err);
                status = 1;
            }
        }
        // Pages of a long file are let go once listed.
        page->Unload(false);
    }
    return status;
}

}  // namespace PdfcoreTool
