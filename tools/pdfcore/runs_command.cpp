// pdfcore runs FILE [PAGES] [--analyser excel|html|word] [--progress] [--cancel-at N]
// [--keep yes|no]: the converters' page loop over the pages (all when no range is given, in the
// order given) with a converter that prints what it is handed: each free text block as its
// paragraphs of styled runs, every field of each run, and its lines, then each table's cells
// with the text the format's analyser left in them. The Word analyser is the default. Messages
// go to standard error as "Vorla PDF: text". The document is not changed.
#include <cstdio>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "convert/base_converter.h"
#include "convert/excel_cell_text_param_analyser.h"
#include "convert/html_cell_text_param_analyser.h"
#include "convert/preprocessing/text_object.h"
#include "convert/word_cell_text_param_analyser.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/blocks/text_block.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/converter_job.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

using Converter::Preprocessing::TextObject;
using Converter::Preprocessing::TextRun;

// Eight upper-case digits with leading zeros, so colours line up and compare as text: 255 becomes
// 000000FF. The buffer needs nine characters with the terminator.
std::string Hex(uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Puts the text in quotes with a backslash before each quote or backslash in it, so the end of a
// field can be told from a quote inside it: a"b becomes "a\"b".
std::string Quoted(const std::u16string& text) {
    std::string out = "\"";
    // Going byte by byte is sound in UTF-8, where the bytes of a multi-byte character never equal
    // an ASCII quote or backslash.
    for (char c : Utf8(text)) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// One line with a name before each value, in a fixed order; flags go through std::to_string and so
// print as numbers.
std::string RunLine(const TextRun& run) {
    return "run " + Quoted(run.GetText()) + " font " + Quoted(run.GetFontName()) + " serif " +
           std::to_string(run.IsSerif()) + " size " + FloatText(run.GetFontSize()) + " fill " +
           Hex(run.GetFillColor()) + " stroke " + Hex(run.GetStrokeColor()) + " bold " +
           std::to_string(run.IsBold()) + " italic " + std::to_string(run.IsItalic()) + " filled " +
           std::to_string(run.IsFilled()) + " stroked " + std::to_string(run.IsStroked()) +
           " fillAlpha " + FloatText(run.GetFillAlpha()) + " strokeAlpha " +
           FloatText(run.GetStrokeAlpha()) + " rise " + FloatText(run.GetRise()) + " wordSpacing " +
           FloatText(run.GetWordSpacing()) + " charSpacing " + FloatText(run.GetCharSpacing()) +
           " leading " + FloatText(run.GetLeading()) + " gap " + FloatText(run.GetGap()) +
           " lineEnd " + std::to_string(run.IsLineEnd());
}

// The block as a text object in page space: a paragraph for each of its paragraphs, a run for
// each of its runs and spaces, a line for each visual line (its left edge and width in the
// block's own frame).
TextObject BuildTextObject(const Core::TextBlock& block) {
    Converter::Preprocessing::TextObjectParams params;
    params.bounds = block.GetBoundingBox();
    params.angle = block.GetAngle();
    params.flipped = block.IsMirrored();
    TextObject object(params);
    for (const Core::Paragraph& paragraph : block.GetParagraphs()) {
        // A paragraph without words adds no paragraph to the object, so the object may have fewer
        // paragraphs than the block.
        if (paragraph.GetWordCount() == 0)
            continue;
        const Core::ParagraphIndents& indents = paragraph.GetIndents();
        object.AddParagraph(indents.spaceBefore, indents.leftIndent, indents.rightIndent,
                            indents.firstLineIndent, paragraph.GetLineSpacing().kind,
                            paragraph.GetLineSpacing().value, paragraph.GetAlignment());
        // Union of the run boxes of the visual line being gathered; its value counts only while
        // `lineOpen` is true.
        Math::Rectangle line;
        bool lineOpen = false;
        for (Core::ParagraphIterator at = paragraph.Begin(); !at.IsAtEnd(); at.Next()) {
            const Core::CPhrase& phrase = *at.GetPhrase();
            const Math::Rectangle bounds = phrase.GetBounds();
            // The first run of a line replaces the box instead of uniting with it, or the previous
            // line's extent would leak into this one.
            if (!lineOpen)
                line = bounds;
            else
                line.Unite(bounds);
            lineOpen = true;
            const bool lineEnd = at.IsAtLineEnd();
            object.AddRun(phrase, lineEnd, 0.0f);
            if (lineEnd) {
                // Two runs reaching from 10 to 40 and from 42 to 90 give a line with left 10 and
                // width 80, the space between them included.
                object.AddLine(line.left, line.Width(), {});
                lineOpen = false;
            }
        }
        // Closes the last line when the iterator ran out without reporting a line end, so that its
        // runs are not left without a line.
        if (lineOpen)
            object.AddLine(line.left, line.Width(), {});
    }
    return object;
}

// Indents by level, the block by two spaces, its paragraphs by four, their runs and lines by six;
// a paragraph's lines follow after all of its runs.
void PrintTextObject(const TextObject& object, std::ostream& out) {
    const Math::Rectangle& box = object.GetBounds();
    out << "  block [" << FloatText(box.left) << " " << FloatText(box.bottom) << " "
        << FloatText(box.right) << " " << FloatText(box.top) << "] angle "
        << FloatText(object.GetAngle()) << " flipped " << object.IsFlipped() << "\n";
    for (const Converter::Preprocessing::Paragraph& paragraph : object.GetParagraphs()) {
        out << "    paragraph alignment " << paragraph.alignment << "\n";
        for (const TextRun& run : paragraph.runs)
            out << "      " << RunLine(run) << "\n";
        for (const Converter::Preprocessing::LineInfo& line : paragraph.lines)
            out << "      line left " << FloatText(line.left) << " extent "
                << FloatText(line.extent) << "\n";
    }
}

// The blocks' texts, paragraphs joined by a space.
std::string BlocksText(const std::vector<Core::TextBlock>& blocks) {
    std::u16string text;
    for (const Core::TextBlock& block : blocks) {
        for (const Core::Paragraph& paragraph : block.GetParagraphs()) {
            // Empty paragraphs are passed over before the separator is added, so texts "A", "" and
            // "B" give "A B" with a single space.
            const std::u16string line = ParagraphLine(paragraph);
            if (line.empty())
                continue;
            if (!text.empty())
                text.push_back(u' ');
            text += line;
        }
    }
    return Utf8(text);
}

// Overrides the base converter's hooks to print instead of building a file: the analyser choice,
// the start, each page handed over and the outcome. The page loop itself, cancelling and the
// decision to keep the result stay in the base class.
class RunsConverter final : public Converter::BaseConverter {
public:
    // Keeps a reference to `out`, so the stream has to outlive the converter.
    RunsConverter(Core::Document* document, std::vector<int32_t> pages, std::string analyser,
                  std::shared_ptr<Converter::WorkerDialogs> dialogs, std::ostream& out)
        : BaseConverter(document, std::move(pages)), analyser_(std::move(analyser)), out_(out) {
        SetDialogs(std::move(dialogs));
    }

protected:
    bool Begin() override {
        out_ << "begin\n";
        return true;
    }

    void ProcessPage(Converter::PageData& page) override {
        out_ << "page " << page.pageIndex + 1 << "\n";
        // Covers the tables as well as the free text, since both are read from here to the end of
        // the page.
        std::lock_guard content(page.page->GetContentLock());
        for (const Core::TextBlock& block : page.freeText) {
            // Checked for each block, so a cancel during the page leaves out the blocks still to
            // come; the tables after them are listed regardless.
            if (!IsCancelled())
                PrintTextObject(BuildTextObject(block), out_);
        }
        for (size_t t = 0; t < page.tables.size(); ++t) {
            // Starts empty for each table, so the cell count and the numbering from 1 belong to
            // that table alone.
            std::vector<Core::Cell*> cells;
            page.tables[t].table->CollectCells(cells);
            out_ << "  table " << t + 1 << " cells " << cells.size() << "\n";
            for (size_t c = 0; c < cells.size(); ++c)
                out_ << "    cell " << c + 1 << " " << BlocksText(cells[c]->textBlocks) << "\n";
        }
    }

    // Only reports what the base class decides about the result; there is no output file to save
    // or delete.
    void Finish() override { out_ << "finish " << (ShouldSave(true) ? "kept" : "dropped") << "\n"; }

    // Any name other than excel and html gets the Word analyser; RunRuns lets only the three known
    // names through.
    std::shared_ptr<Core::BaseCellTextParamAnalyser> CreateAnalyser() override {
        if (analyser_ == "excel")
            return std::make_shared<Converter::ExcelConverter::CellTextParamAnalyser>();
        if (analyser_ == "html")
            return std::make_shared<Converter::HtmlConverter::CellTextParamAnalyser>();
        return std::make_shared<Converter::WordConverter::CellTextParamAnalyser>();
    }

private:
    const std::string analyser_;
    std::ostream& out_;
};

}  // namespace

// Works on a copy of the arguments, because options are cut out until only FILE and PAGES remain.
// Returns 2 for faulty arguments or pages, 1 when the document cannot be loaded or the job fails,
// otherwise 0.
int RunRuns(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments = given;
    ConverterOptions options;
    if (!TakeConverterOptions(arguments, options, err))
        return 2;
    std::string analyser = "word";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--analyser")
            continue;
        // The bound is tested first, so a trailing --analyser without a value is refused before
        // the next argument is read.
        if (i + 1 >= arguments.size() ||
            (arguments[i + 1] != "excel" && arguments[i + 1] != "html" &&
             arguments[i + 1] != "word")) {
            err << "pdfcore: --analyser takes excel, html or word\n";
            return 2;
        }
        analyser = arguments[i + 1];
        // Removes the option together with its value, so it may stand anywhere: FILE --analyser
        // html 2 becomes FILE 2, leaving the range as the second argument.
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        break;
    }
    // Checked only after the options are taken out, so that what is counted here is FILE and
    // PAGES; an unknown option counts as one of them.
    if (arguments.empty() || arguments.size() > 2) {
        err << "usage: pdfcore runs FILE [PAGES] [--analyser excel|html|word] [--progress] "
               "[--cancel-at N] [--keep yes|no]\n";
        return 2;
    }
    // Outlives the document and the job declared below it, as locals are destroyed in reverse
    // order.
    const EngineSession engine;
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    std::vector<int32_t> pages;
    if (!JobPages(document, arguments.size() == 2 ? arguments[1] : std::string(), pages, err))
        return 2;
    // The job holds a pointer to the document, which therefore has to be declared before it;
    // `pages` is moved from and must not be used afterwards.
    RunsConverter job(&document, std::move(pages), analyser, MakeAnswerer(options, err), out);
    return RunConverterJob(job, options, out, err) ? 0 : 1;
}

}  // namespace PdfcoreTool
