#pragma once

// Test support: a document of four pages whose text blocks are laid out by hand over the runs
// of their content (Helvetica, one run per word part and per space):
//   page 0, block 0: paragraph 0 "ab|cde fg" on two lines (ab red 10 pt, cde blue 12 pt, its
//                    space green), paragraph 1 "hi";  block 1: "jk"
//   page 1: "pq";  page 2: no text;  page 3: "lm no"

#include <memory>
#include <string>
#include <vector>

#include "engine/document/model/caret.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/model/text_location.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/text/blocks/text_block.h"

namespace Core::Testing {

// The six indexes, as "(page block paragraph word part symbol)".
inline std::string Show(const TextLocation& location) {
    const TextPosition p = location.GetPosition();
    return "(" + std::to_string(p.page) + " " + std::to_string(p.block) + " " +
           std::to_string(p.paragraph) + " " + std::to_string(p.word) + " " +
           std::to_string(p.part) + " " + std::to_string(p.symbol) + ")";
}

class TextPagesTest : public DocumentTest {
protected:
    void SetUp() override {
        std::map<uint32_t, std::string> objects = {
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2,
             "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 "
             "/MediaBox [0 0 612 792] /Resources << /Font << /F1 7 0 R >> >> >>"},
            {3, "<< /Type /Page /Parent 2 0 R /Contents 8 0 R >>"},
            {4, "<< /Type /Page /Parent 2 0 R /Contents 9 0 R >>"},
            {5, "<< /Type /Page /Parent 2 0 R >>"},
            {6, "<< /Type /Page /Parent 2 0 R /Contents 10 0 R >>"},
            {7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
            {8, PdfBuilder::Stream("",
                                   "BT /F1 10 Tf 1 0 0 rg 72 700 Td (ab) Tj 0 0 1 rg /F1 12 Tf "
                                   "(cde) Tj 0 1 0 rg ( ) Tj 0 0 0 rg /F1 10 Tf (fg) Tj ( ) Tj "
                                   "(hi) Tj ( ) Tj (jk) Tj ( ) Tj ET")},
            {9, PdfBuilder::Stream("", "BT /F1 10 Tf 72 700 Td (pq) Tj ( ) Tj ET")},
            {10, PdfBuilder::Stream("", "BT /F1 10 Tf 72 700 Td (lm) Tj ( ) Tj (no) Tj ( ) Tj ET")},
        };
        document = Open(objects);
        repository = &document->GetPageRepository();
        Lay(0, {{{{"ab", "cde"}, {"fg"}}, {{"hi"}}}, {{{"jk"}}}}, 32.0f);
        Lay(1, {{{{"pq"}}}}, 200.0f);
        Lay(3, {{{{"lm"}, {"no"}}}}, 200.0f);
    }

    // Word parts of words of paragraphs of blocks.
    using Words = std::vector<std::vector<std::string>>;
    using Blocks = std::vector<std::vector<Words>>;

    // The page's blocks made anew over its runs in content order: each part takes the next run,
    // each word's space the run after its parts. The first block's width is given, every
    // block lies 100 units below the one before.
    void Lay(int32_t pageIndex, const Blocks& layout, float width) {
        Page& page = *repository->GetLoadedPage(pageIndex);
        page.BuildTextBlocks();
        while (page.GetTextBlockCount() > 0)
            page.RemoveTextBlock(0);
        std::vector<CPhrase*> runs;
        for (const auto& child : page.GetContent().GetChildren()) {
            if (auto* text = dynamic_cast<TextObject*>(child.get())) {
                for (const auto& run : text->GetRuns())
                    runs.push_back(run.get());
            }
        }
        size_t next = 0;
        float top = 700.0f;
        for (const auto& paragraphs : layout) {
            TextBlock block(Math::Point(72, top), width, 0, false);
            for (const Words& words : paragraphs) {
                Paragraph paragraph(Math::Point(), 0, 0, 0, 0, 0, 1, Paragraph::kLeft);
                for (const std::vector<std::string>& parts : words) {
                    std::vector<WordPart> wordParts;
                    for (size_t i = 0; i < parts.size(); ++i)
                        wordParts.emplace_back(0.0f, runs.at(next++));
                    paragraph.AppendWord(Word(wordParts, WordSpace(0.0f, runs.at(next++))));
                }
                block.AppendParagraph(paragraph);
            }
            block.Layout();
            page.InsertTextBlock(page.GetTextBlockCount(), block);
            top -= 100.0f;
            width = 200.0f;
        }
    }

    TextLocation At(int32_t page, int32_t block, int32_t paragraph, int32_t word, int32_t part,
                    int32_t symbol) const {
        return TextLocation(repository, {page, block, paragraph, word, part, symbol});
    }
    TextLocation End() const { return TextLocation::End(repository); }
    // The document caret's selection from one location to the other.
    void Select(const TextLocation& from, const TextLocation& to) {
        CCaret& caret = document->GetCaret();
        caret.HasText();
        caret.MoveTo(from);
        caret.SetExtendSelection(true);
        caret.MoveTo(to);
        caret.SetExtendSelection(false);
    }

    std::unique_ptr<TestDocument> document;
    PageRepository* repository = nullptr;
};

}  // namespace Core::Testing
