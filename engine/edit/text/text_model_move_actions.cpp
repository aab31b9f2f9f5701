/*
 * Carries out undoable moves of paragraphs, words, word parts and symbols within the text model.
 * For the first three, Apply and Revert run one shared routine that takes the page's content lock,
 * calls the subclass's Move and swaps the stored locations. Each call therefore reverses the one
 * before, and the two have to alternate. The symbol move keeps its locations fixed and gets its
 * direction from a flag.
 */
#include "engine/edit/text/text_model_move_actions.h"

#include <mutex>
#include <stdexcept>
#include <utility>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/text/model_index.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"

namespace Core {

using TextEditingInternal::Index;

MoveElementsAction::MoveElementsAction(const TextLocation& source, const TextLocation& destination,
                                       int32_t count)
    : RollableAction(true, source.GetPageIndex()),
      source_(source),
      destination_(destination),
      count_(count) {}

void MoveElementsAction::Apply(Document& document) {
    MoveAndSwap(document);
}

void MoveElementsAction::Revert(Document& document) {
    MoveAndSwap(document);
}

void MoveElementsAction::MoveAndSwap(Document& document) {
    Page* page = pageIndex_ >= 0 ? document.GetPage(pageIndex_) : nullptr;
    // Returning here also skips the swap, so the stored direction still matches the model.
    if (page == nullptr)
        return;
    std::lock_guard content(page->GetContentLock());
    // A count of zero or less never resolves the containers, yet the locations are still
    // exchanged.
    if (count_ > 0)
        Move();
    std::swap(source_, destination_);
}

void MoveParagraphAction::Move() {
    TextBlock& from = source_.GetTextBlock();
    TextBlock& to = destination_.GetTextBlock();
    for (int32_t i = 0; i < count_; ++i) {
        // The source index stays put because each removal brings the next paragraph to it, while
        // the insert index advances to keep the order: with both at 0 and a count of 2, A lands at
        // 0 and B at 1.
        Paragraph moved = from.RemoveParagraph(Index(source_.GetParagraphIndex()));
        to.InsertParagraph(Index(destination_.GetParagraphIndex() + i), moved);
    }
}

void MoveWordAction::Move() {
    Paragraph& from = source_.GetParagraph();
    Paragraph& to = destination_.GetParagraph();
    for (int32_t i = 0; i < count_; ++i) {
        // A paragraph left without words is not removed here, so the move back still finds it at
        // its index.
        Word moved = from.RemoveWord(Index(source_.GetWordIndex()));
        to.InsertWord(Index(destination_.GetWordIndex() + i), moved);
    }
}

void MoveWordPartAction::Move() {
    Word& from = source_.GetWord();
    Word& to = destination_.GetWord();
    for (int32_t i = 0; i < count_; ++i) {
        WordPart moved = from.RemovePart(Index(source_.GetPartIndex()));
        to.InsertPart(Index(destination_.GetPartIndex() + i), moved);
    }
}

MoveSymbolsAction::MoveSymbolsAction(const TextLocation& source, const TextLocation& destination,
                                     int32_t count)
    : RollableAction(true, source.GetPageIndex()),
      source_(source),
      destination_(destination),
      count_(count) {}

void MoveSymbolsAction::Apply(Document& document) {
    Run(document, true);
}

void MoveSymbolsAction::Revert(Document& document) {
    Run(document, false);
}

void MoveSymbolsAction::Run(Document& document, bool apply) {
    Page* page = pageIndex_ >= 0 ? document.GetPage(pageIndex_) : nullptr;
    if (page == nullptr)
        return;
    std::lock_guard content(page->GetContentLock());
    WordPart& from = source_.GetWordPart();
    WordPart& to = destination_.GetWordPart();
    if (apply) {
        const size_t keep = Index(count_);
        // Checked before the first removal, so a throw leaves both parts unchanged. A count equal
        // to the symbol count passes and moves nothing.
        if (keep > from.GetSymbolCount())
            throw std::out_of_range("invalid vector<T> subscript");
        while (from.GetSymbolCount() != keep)
            to.AppendSymbol(from.RemoveSymbol(keep));
    } else {
        // Taking from the front and appending restores the order: "c" and "de" become "cd", then
        // "cde".
        while (to.GetSymbolCount() > 0)
            from.AppendSymbol(to.RemoveSymbol(0));
    }
}

}  // namespace Core
