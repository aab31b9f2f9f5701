// pdfcore word-objects FILE PAGE: the objects the Word conversion makes of a page's free text.
// The page is collected and its tables recognised with the Word analyser, as the conversion
// does it, then each text range becomes a text object (its number, box in centimetres, angle,
// whether it flows, and its paragraphs with their lines' widths, starts and group widths and
// their runs with text, font, size, the tab position after each and the line ends) or turned
// text with its WordArt blocks. The document is not changed.
#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "convert/page_tables.h"
#include "convert/preprocessing/page_element_extractor.h"
#include "convert/preprocessing/page_transform.h"
#include "convert/word/extracted_object.h"
#include "convert/word/text_extractor.h"
#include "convert/word_cell_text_param_analyser.h"
#include "convert/working_sequence.h"
#include "pdf_document/page.h"
#include "text_blocks/text_block.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

using namespace Converter::WordConverter;

// Pages larger than this on their larger side are scaled down to it.
constexpr float kLargestPageSide = 1583.7166f;

std::string Box(const Math::Rectangle& box) {
    return "[" + FloatText(box.left) + " " + FloatText(box.top) + " " + FloatText(box.right) + " " +
           FloatText(box.bottom) + "]";
}

std::string RunText(const Converter::Preprocessing::TextRun& run) {
    return "\"" + Utf8(run.GetText()) + "\" font \"" + Utf8(run.GetFontName()) + "\" size " +
           FloatText(run.GetFontSize());
}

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

void PrintObject(int32_t key, const ExtractedObject& object, std::ostream& out) {
    if (const auto* text = dynamic_cast<const TextObject*>(&object)) {
        out << "text " << key << " " << Box(text->GetBounds()) << " angle "
            << FloatText(text->GetAngle()) << (text->IsFlipped() ? " mirrored" : "")
            << (text->IsFlowingText() ? " flowing" : " fixed") << " lines " << text->GetLineCount()
            << "\n";
        PrintText(*text, out);
        return;
    }
    if (const auto* turned = dynamic_cast<const RotatedTextObject*>(&object)) {
        out << "rotated " << key << " " << Box(turned->GetBoundingBox()) << " angle "
            << FloatText(turned->GetAngle()) << (turned->IsMirrored() ? " mirrored" : "")
            << " blocks " << turned->GetBlocks().size() << "\n";
        for (const RotatedTextBlock& block : turned->GetBlocks()) {
            out << "  block " << Box(block.box) << "\n";
            for (const Converter::Preprocessing::TextRun& run : block.runs)
                out << "    run " << RunText(run) << "\n";
        }
    }
}

class RangeCollector final : public Converter::Preprocessing::PageElementExtractor {
protected:
    void ResolveGroups() override {}
};

void PrintPage(ToolDocument& document, int32_t index, std::ostream& out) {
    Core::Page* page = document.GetPageRepository().GetLoadedPage(index);
    if (page == nullptr)
        return;
    Converter::PageData data;
    data.pageIndex = index;
    data.page = page;
    Converter::OwnedParts parts;
    Converter::CollectPageElements(*page, data.elements);
    auto analyser = std::make_shared<Converter::WordConverter::CellTextParamAnalyser>();
    analyser->SetPageRotation(page->GetRotate());
    Converter::ExtractPageTables(data, parts, analyser, {});
    RangeCollector collector;
    collector.Extract(data);
    const Math::Rectangle media = Converter::Preprocessing::GetMediaBox(*page);
    const float side = std::max(media.Width(), media.Height());
    const float zoom = side > kLargestPageSide ? kLargestPageSide / side : 1.0f;
    const Math::Matrix transform = Converter::Preprocessing::GetPageTransform(
        *page, Converter::Preprocessing::kCentimetresPerPoint, zoom);
    TextExtractor extractor;
    std::multimap<int32_t, std::shared_ptr<ExtractedObject>> objects;
    {
        std::lock_guard content(page->GetContentLock());
        for (const Core::TextBlock& block : data.freeText) {
            std::vector<Converter::Preprocessing::TextRange> ranges;
            try {
                ranges = Converter::Preprocessing::SplitTextRanges(block, collector.GetResult());
            } catch (const std::out_of_range&) {
                continue;
            }
            for (const Converter::Preprocessing::TextRange& range : ranges)
                objects.emplace(range.orderKey,
                                extractor.Extract(range, transform, page->GetRotate()));
        }
        for (const auto& [key, object] : objects)
            PrintObject(key, *object, out);
    }
    Converter::ReleasePageElements(data.elements, parts);
}

}  // namespace

int RunWordObjects(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: pdfcore word-objects FILE PAGE\n";
        return 2;
    }
    const EngineSession engine;
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    const int32_t count = document.GetPageCount();
    int32_t number = 0;
    const std::string& text = arguments[1];
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || number < 1 ||
        number > count) {
        err << "pdfcore: no page " << text << " in a document of " << count << "\n";
        return 2;
    }
    PrintPage(document, number - 1, out);
    return 0;
}

}  // namespace PdfcoreTool
