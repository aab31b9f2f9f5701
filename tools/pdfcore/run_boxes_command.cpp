// pdfcore run-boxes FILE PAGE: the installed family the converters take for the font of every
// text run of the page, with the run's box as the page gives it and as the converters place it
// (shrunk where the family reaches less far up or down than the PDF font), then the metrics
// kept for each font. The document is not changed.
#include <charconv>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "common/strings/string_helpers.h"
#include "convert/font_mapper.h"
#include "convert/run_box_adjuster.h"
#include "engine/document/model/page.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/text/blocks/text_block.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

// The corners in the order left, bottom, right, top, for both boxes of a run line.
std::string Box(const Math::Rectangle& box) {
    return "[" + FloatText(box.left) + " " + FloatText(box.bottom) + " " + FloatText(box.right) +
           " " + FloatText(box.top) + "]";
}

// Walks the elements depth first and appends to `runs`, so nested sequences are flattened in
// place: a text with runs a and b, a sequence holding run c, then a text with run d give a, b, c,
// d. The pointers are borrowed from the page's elements and must not outlive them.
void CollectRuns(const Core::PageElementSequence& sequence, std::vector<Core::CPhrase*>& runs) {
    for (const auto& child : sequence.GetChildren()) {
        if (const auto* text = dynamic_cast<const Core::TextObject*>(child.get())) {
            for (const auto& run : text->GetRuns())
                runs.push_back(run.get());
        } else if (const auto* inner =
                       dynamic_cast<const Core::PageElementSequence*>(child.get())) {
            // Elements that are neither text nor a sequence fall through both casts and add
            // nothing.
            CollectRuns(*inner, runs);
        }
    }
}

}  // namespace

// Returns 2 for wrong arguments or a page number out of range, 1 when the document or page cannot
// be loaded or part of its content is lost, otherwise 0.
int RunRunBoxes(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: pdfcore run-boxes FILE PAGE\n";
        return 2;
    }
    // Declared before the document, so the engine is shut down only after the document is gone.
    const EngineSession engine;
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    int32_t number = 0;
    const std::string& text = arguments[1];
    // The whole argument has to be a number: "3x" parses 3 but stops before the x and is refused,
    // and "0" fails the lower bound.
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || number < 1 ||
        number > document.GetPageCount()) {
        err << "pdfcore: " << NoPageText(text, document.GetPageCount()) << "\n";
        return 2;
    }
    Core::Page* page = LoadPage(document, number, err);
    if (page == nullptr)
        return 1;
    // Held until the function returns, because `runs` and the block built from it point at the
    // page's own runs.
    std::lock_guard content(page->GetContentLock());
    std::vector<Core::CPhrase*> runs;
    CollectRuns(page->GetContent(), runs);

    // Every run a word of its own, so that the converters' iterator reaches it.
    Core::TextBlock block(Math::Point(), 0, 0, false);
    Core::Paragraph paragraph(Math::Point(), 0, 0, 0, 0, 2, 1, 0);
    // The word has no parts of its own; the run is carried by the word's space, of width 0.
    for (Core::CPhrase* run : runs)
        paragraph.AppendWord(Core::Word(Core::WordSpace(0.0f, run)));
    block.AppendParagraph(paragraph);

    const std::shared_ptr<Converter::FontMapper> mapper = Converter::MakeFontMapper();
    Converter::RunBoxAdjuster adjuster(mapper);
    // Without runs the paragraph has no words, so there is no position for an iterator to stand
    // on.
    if (!runs.empty()) {
        for (Core::TextBlockIterator at = block.Begin(); !at.Equals(block.End()); at.Next()) {
            const Core::CPhrase& run = *at.GetPhrase();
            // A run may have no font; its line then says so and still shows both boxes.
            const std::shared_ptr<Core::FontResource>& font = run.GetTextState().font.font;
            out << "run";
            if (font) {
                // The mapper is asked with the PDF font's name and its serif flag, the same flag
                // that is printed before the family.
                const std::u16string name = StringHelpers::ToWide(font->GetName().name);
                out << " font " << Utf8(name) << (font->IsSerif() ? " serif" : " sans")
                    << " family " << Utf8(mapper->MapFontName(name, font->IsSerif()));
            } else {
                out << " no font";
            }
            // The adjuster takes the iterator rather than the run, which is why the runs were
            // wrapped in a block above.
            out << " box " << Box(run.GetBounds()) << " run-box " << Box(adjuster.GetRunBox(at))
                << " \"" << Utf8(run.GetText()) << "\"\n";
        }
    }
    // Read after the loop, when the adjuster has been asked about every run.
    for (const auto& [name, record] : adjuster.GetMetrics()) {
        out << "metrics " << Utf8(name) << " substitute " << FloatText(record.substituteAscent)
            << " " << FloatText(record.substituteDescent) << " pdf " << FloatText(record.pdfAscent)
            << " " << FloatText(record.pdfDescent) << "\n";
    }
    // The listing is already printed at this point; the status tells a script that it may lack
    // runs.
    if (!page->IsContentComplete()) {
        ReportLostContent(number, err);
        return 1;
    }
    return 0;
}

}  // namespace PdfcoreTool
