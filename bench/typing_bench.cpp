// Typing at the caret: one TypeCharacter in the first word of a text block of 50 lines, which
// lays the whole block out again (and records one undoable command). Each typed letter is undone
// outside the timing, so that every iteration types into the same block. The same block all
// selected and given a colour: one change per word part and space, cut at both ends, and one
// relayout; and the block merged with itself (every run copied, the block rebuilt and laid out).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/text_location.h"
#include "engine/edit/text/text_block_merge_actions.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"
#include "tests/support/test_scratch_folder.h"

namespace {

class BenchDocument final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

constexpr int kWords = 362;
constexpr float kBlockWidth = 300.0f;

// One page whose content shows every word and every space as its own run, in Helvetica 10.
std::string PageFile() {
    std::string content = "BT /F1 10 Tf 72 740 Td ";
    for (int i = 0; i < kWords; ++i)
        content += "(word" + std::to_string(i) + ") Tj ( ) Tj ";
    content += "ET";
    Core::Testing::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
    pdf.Object(3,
               "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> "
               ">> >>");
    pdf.Object(4, Core::Testing::PdfBuilder::Stream("", content));
    pdf.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    return pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 6 /Root 1 0 R"));
}

// The page's text as one block of one paragraph over its runs, a word a run and its space the
// next; laid out in the block's width it makes about 50 lines.
void LayOneBlock(Core::Page& page) {
    page.BuildTextBlocks();
    while (page.GetTextBlockCount() > 0)
        page.RemoveTextBlock(0);
    std::vector<Core::CPhrase*> runs;
    for (const auto& child : page.GetContent().GetChildren()) {
        if (auto* text = dynamic_cast<Core::TextObject*>(child.get())) {
            for (const auto& run : text->GetRuns())
                runs.push_back(run.get());
        }
    }
    Core::TextBlock block(Math::Point(72, 740), kBlockWidth, 0, false);
    Core::Paragraph paragraph(Math::Point(), 0, 0, 0, 0, 0, 1, Core::Paragraph::kLeft);
    for (size_t i = 0; i + 1 < runs.size(); i += 2) {
        std::vector<Core::WordPart> parts;
        parts.emplace_back(0.0f, runs[i]);
        paragraph.AppendWord(Core::Word(parts, Core::WordSpace(0.0f, runs[i + 1])));
    }
    block.AppendParagraph(paragraph);
    block.Layout();
    page.InsertTextBlock(0, block);
}

// The page loaded into the document, or the benchmark skipped.
bool Load(BenchDocument& document, const Core::Testing::ScratchFolder& scratch,
          benchmark::State& state) {
    if (document.Load(scratch.Write("page.pdf", PageFile()), {}))
        return true;
    state.SkipWithError("the page did not load");
    return false;
}

void BM_TypeCharacterIn50LineBlock(benchmark::State& state) {
    Core::Testing::ScratchFolder scratch;
    BenchDocument document;
    if (!Load(document, scratch, state))
        return;
    Core::PageRepository& pages = document.GetPageRepository();
    Core::Page& page = *pages.GetLoadedPage(0);
    LayOneBlock(page);
    Core::CCaret& caret = document.GetCaret();
    caret.HasText();
    const Core::TextLocation start(&pages, {0, 0, 0, 0, 0, 2});
    Core::UndoHistory& history = document.GetUndoHistory();
    for (auto _ : state) {
        caret.MoveTo(start);
        caret.TypeCharacter(u'x');
        state.PauseTiming();
        history.Undo(document);
        history.Clear();
        state.ResumeTiming();
    }
    state.counters["lines"] =
        static_cast<double>(page.GetTextBlock(0).GetParagraph(0).GetLineStarts().size());
}

BENCHMARK(BM_TypeCharacterIn50LineBlock)->Unit(benchmark::kMicrosecond);

void BM_ColourA50LineSelection(benchmark::State& state) {
    Core::Testing::ScratchFolder scratch;
    BenchDocument document;
    if (!Load(document, scratch, state))
        return;
    Core::PageRepository& pages = document.GetPageRepository();
    Core::Page& page = *pages.GetLoadedPage(0);
    LayOneBlock(page);
    Core::CCaret& caret = document.GetCaret();
    caret.HasText();
    const Core::TextLocation from(&pages, {0, 0, 0, 0, 0, 2});
    const Core::TextLocation to = from.BlockEnd();
    Core::FontAttributes red;
    red.SetRgb(0xFF0000);
    Core::UndoHistory& history = document.GetUndoHistory();
    for (auto _ : state) {
        caret.MoveTo(from);
        caret.SetExtendSelection(true);
        caret.MoveTo(to);
        caret.SetExtendSelection(false);
        caret.SetFontAttributes(red);
        state.PauseTiming();
        history.Undo(document);
        history.Clear();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ColourA50LineSelection)->Unit(benchmark::kMillisecond);

void BM_MergeA50LineBlock(benchmark::State& state) {
    Core::Testing::ScratchFolder scratch;
    BenchDocument document;
    if (!Load(document, scratch, state))
        return;
    Core::PageRepository& pages = document.GetPageRepository();
    LayOneBlock(*pages.GetLoadedPage(0));
    const Core::TextLocation block(&pages, {0, 0, 0, 0, 0, 0});
    for (auto _ : state) {
        Core::MergeTextBlocksAction merge(block, 1);
        merge.Apply(document);
        state.PauseTiming();
        merge.Revert(document);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_MergeA50LineBlock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
